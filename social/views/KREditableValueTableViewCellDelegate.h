#pragma once

namespace social {

class KREditableValueTableViewCell;

// What an editable value row tells its owner; both calls are optional.
class KREditableValueTableViewCellDelegate {
public:
    virtual ~KREditableValueTableViewCellDelegate() = default;
    virtual void didBeginEditingInKREditableValueTableViewCell(KREditableValueTableViewCell&) {}
    virtual void didEndEditingInKREditableValueTableViewCell(KREditableValueTableViewCell&) {}
};

} // namespace social
