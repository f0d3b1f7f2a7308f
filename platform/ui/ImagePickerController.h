#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Image;
class ImagePickerControllerDelegate;
class Label;
class TableView;

// The photo library on the desktop: a list of the PNG and JPEG pictures in the pictures
// folder and its subfolders, newest first, each with a thumbnail and its name. A tap hands the
// picture, decoded from its file, to the delegate; a file that does not decode, or a picture
// wider or higher than maximumPictureSize pixels, hands nothing (it is logged). The folder is
// read as the view loads. Main thread only.
class ImagePickerController : public ViewController, private TableViewDataSource, private TableViewDelegate {
public:
    static constexpr int defaultMaximumPictureSize = 8192;
    static constexpr double rowHeight = 84;
    static constexpr std::size_t maximumPictures = 2000;

    // The pictures of picturesFolder().
    ImagePickerController();
    explicit ImagePickerController(std::filesystem::path folder);
    ~ImagePickerController() override;

    // $ORVELLE_PICTURES_DIR when set, else the XDG pictures folder (XDG_PICTURES_DIR in
    // user-dirs.dirs), else ~/Pictures.
    static std::filesystem::path picturesFolder();
    // The folder's pictures (".png", ".jpg", ".jpeg" in any case), newest first, at most
    // maximumPictures of them; hidden files and folders are left out.
    static std::vector<std::filesystem::path> picturesIn(const std::filesystem::path& folder);

    ImagePickerControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ImagePickerControllerDelegate* delegate) { m_delegate = delegate; }
    int maximumPictureSize() const { return m_maximumPictureSize; }
    void setMaximumPictureSize(int pixels) { m_maximumPictureSize = pixels; }
    // Shown when the folder holds no picture (the caller localises it).
    void setEmptyText(std::string text);

    const std::filesystem::path& folder() const { return m_folder; }
    const std::vector<std::filesystem::path>& pictures() const { return m_pictures; }
    TableView* tableView() const { return m_tableView.get(); }
    // Picks the picture at index, as a tap on its row does.
    void pickPicture(std::size_t index);

    void loadView() override;

private:
    int numberOfRows(TableView& table, int section) override;
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;
    std::shared_ptr<Image> thumbnail(const std::filesystem::path& path);

    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_pictures;
    std::map<std::filesystem::path, std::shared_ptr<Image>> m_thumbnails;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<Label> m_emptyLabel;
    std::string m_emptyText;
    ImagePickerControllerDelegate* m_delegate = nullptr;
    int m_maximumPictureSize = defaultMaximumPictureSize;
};

} // namespace ui
