#pragma once

namespace social {

// A custom container of the library that owns controllers: the tab bar controller or the
// navigation controller. A contained controller keeps its container as this and finds the
// kind it asks for by a cast.
class KRParentViewController {
public:
    virtual ~KRParentViewController() = default;
};

} // namespace social
