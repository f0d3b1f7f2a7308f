/*
 * Lists the pictures under a folder in a table, newest first, and hands the chosen one to the
 * delegate. loadView() scans the folder once into m_pictures, and the table's row numbers are
 * indexes into that list for both cells and picks. Cells show small copies kept in m_thumbnails; a
 * pick reads the file again at full size. Files that can't be read keep their row but have no
 * thumbnail, and picking one is logged without calling the delegate.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserFolders.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace ui {
namespace {

constexpr Size thumbnailSize{96, 72};

bool isPictureFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // Lower-cased so that "PHOTO.JPG" counts too. The parameter is unsigned because tolower is
    // undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char character) { return char(std::tolower(character)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

bool isHidden(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

} // namespace

ImagePickerController::ImagePickerController() : ImagePickerController(picturesFolder()) {}

ImagePickerController::ImagePickerController(std::filesystem::path folder)
    : ViewController("ImagePickerController"), m_folder(std::move(folder)) {}

// The table holds a plain pointer to this controller and may be kept alive by others, so both
// links are cut first.
ImagePickerController::~ImagePickerController() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

std::filesystem::path ImagePickerController::picturesFolder() {
    return foundation::userFolder("ORVELLE_PICTURES_DIR", "XDG_PICTURES_DIR", "Pictures");
}

std::vector<std::filesystem::path> ImagePickerController::picturesIn(const std::filesystem::path& folder) {
    struct Found {
        std::filesystem::path path;
        std::filesystem::file_time_type modified;
    };
    std::vector<Found> found;
    std::error_code error;
    // Folders that may not be opened are skipped; error is set when the starting folder itself
    // can't be read, for instance when it doesn't exist.
    std::filesystem::recursive_directory_iterator walk(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    if (error) {
        foundation::logf("pictures: {}: {}", folder.string(), error.message());
        return {};
    }
    // The error_code form of increment doesn't throw for file system errors: a failed step sets
    // error and ends the walk, and the pictures found so far are kept.
    for (auto end = std::filesystem::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        if (error)
            break;
        const std::filesystem::directory_entry& entry = *walk;
        if (isHidden(entry.path())) {
            // Skipping the entry alone would still descend into it, so a hidden folder is also
            // barred from the walk.
            if (entry.is_directory(error))
                walk.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file(error) || !isPictureFile(entry.path()))
            continue;
        // The time is read once here, so the sort compares fixed values even if files change; a
        // file that vanished meanwhile is left out.
        auto modified = entry.last_write_time(error);
        if (error)
            continue;
        found.push_back({entry.path(), modified});
        // The cap stops the walk itself, so the sort below orders just the files met by then.
        if (found.size() >= maximumPictures)
            break;
    }
    // Equal times fall back to the path, which makes the order the same on every run.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    std::vector<std::filesystem::path> paths;
    for (Found& each : found)
        paths.push_back(std::move(each.path));
    return paths;
}

// Works before or after the view is loaded: without a label the text waits in m_emptyText for
// loadView().
void ImagePickerController::setEmptyText(std::string text) {
    m_emptyText = std::move(text);
    if (m_emptyLabel)
        m_emptyLabel->setText(m_emptyText);
}

void ImagePickerController::loadView() {
    auto root = std::make_shared<View>(Rect{0, 0, 300, 464});
    root->setBackgroundColor(Color::whiteColor());
    m_tableView = std::make_shared<TableView>(root->bounds(), TableView::Style::Plain);
    m_tableView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_tableView->setRowHeight(rowHeight);
    m_emptyLabel = std::make_shared<Label>(Rect{20, 20, 260, 120});
    m_emptyLabel->setNumberOfLines(0);
    m_emptyLabel->setTextAlignment(TextAlignment::Center);
    m_emptyLabel->setAutoresizingMask(FlexibleWidth);
    m_emptyLabel->setText(m_emptyText);
    // Filled before the table gets its data source, which answers from this list.
    m_pictures = picturesIn(m_folder);
    m_emptyLabel->setHidden(!m_pictures.empty());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    root->addSubview(m_tableView);
    root->addSubview(m_emptyLabel);
    setView(root);
}

int ImagePickerController::numberOfRows(TableView&, int) {
    return int(m_pictures.size());
}

// Keyed by path, and a failed read is stored as nullptr, so a broken file isn't decoded again each
// time its row appears.
std::shared_ptr<Image> ImagePickerController::thumbnail(const std::filesystem::path& path) {
    auto cached = m_thumbnails.find(path);
    if (cached != m_thumbnails.end())
        return cached->second;
    std::shared_ptr<Image> small;
    auto picture = Image::fromFile(path, m_maximumPictureSize);
    if (picture) {
        Size size = (*picture)->size();
        // The smaller ratio keeps the shape within 96 by 72: 1920 by 1080 gives 0.05, so 96 by 54.
        // Smaller pictures are enlarged by the same rule.
        double scale = std::min(thumbnailSize.width / size.width, thumbnailSize.height / size.height);
        // A very long, thin picture would shrink to almost nothing one way, so each side stays at
        // least 1 point.
        small = (*picture)->scaledTo({std::max(1.0, size.width * scale), std::max(1.0, size.height * scale)});
    }
    m_thumbnails.emplace(path, small);
    return small;
}

std::shared_ptr<TableViewCell> ImagePickerController::cellForRow(TableView& table, IndexPath path) {
    auto cell = table.dequeueReusableCell("PictureCell");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "PictureCell");
    const std::filesystem::path& picture = m_pictures[std::size_t(path.row)];
    // Both image and text are set on each call, because a reused cell may come from another row.
    cell->imageView().setImage(thumbnail(picture));
    cell->textLabel().setText(picture.filename().string());
    return cell;
}

void ImagePickerController::didSelectRow(TableView& table, IndexPath path) {
    // Done before picking, so the table isn't touched after the delegate has run.
    table.deselectRow(path, true);
    pickPicture(std::size_t(path.row));
}

void ImagePickerController::pickPicture(std::size_t index) {
    // Also catches a negative row from didSelectRow(), which the cast turns into a huge index.
    if (index >= m_pictures.size())
        return;
    auto picture = Image::fromFile(m_pictures[index], m_maximumPictureSize);
    if (!picture) {
        foundation::logf("pictures: {}", picture.error().message());
        return;
    }
    if (m_delegate)
        m_delegate->imagePickerControllerDidFinishPicking(*this, *picture);
}

} // namespace ui
