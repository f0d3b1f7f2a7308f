#pragma once

#include "platform/media/MediaItem.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {
class Button;
class TableView;
} // namespace ui

namespace media {

class MediaPickerControllerDelegate;
class MusicLibrary;

// The music-library picker: the library's songs sorted by title (then artist), each row
// showing title and artist; a tap checks or unchecks a row; "Done" (doneButton) hands the
// checked songs to the delegate, "Cancel" (cancelButton) tells it the user gave up. Tags are
// outside input: text that is not UTF-8 shows with U+FFFD, long titles are cut when drawn.
// The music folder is read again when the view loads. Main thread only.
class MediaPickerController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    static constexpr double width = 320;
    static constexpr double height = 480;

    explicit MediaPickerController(MusicLibrary& library);
    ~MediaPickerController() override;

    // Not owned: the delegate sets nullptr here before it goes.
    MediaPickerControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(MediaPickerControllerDelegate* delegate) { m_delegate = delegate; }

    void loadView() override;

    // The songs as listed, and which rows are checked.
    const std::vector<MediaItem>& items() const { return m_items; }
    bool isChecked(int row) const;

    ui::Button* doneButton() const { return m_doneButton.get(); }
    ui::Button* cancelButton() const { return m_cancelButton.get(); }
    ui::TableView* tableView() const { return m_tableView.get(); }

    void done();
    void cancel();

    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

private:
    MusicLibrary& m_library;
    MediaPickerControllerDelegate* m_delegate = nullptr;
    std::vector<MediaItem> m_items;
    std::vector<bool> m_checked;
    std::shared_ptr<ui::Button> m_doneButton;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::TableView> m_tableView;
};

} // namespace media
