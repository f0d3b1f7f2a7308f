/*
 * Checks how the picker finds pictures, which folder it looks in and which files it hands to its
 * delegate. The tests write real files into temporary folders and give them set ages, because the
 * list is ordered by modification time and the index passed to pickPicture refers to that order.
 * Listing goes by file name and decoding happens on picking, so a damaged file is listed but never
 * delivered.
 */
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace {

using ui::ImagePickerController;

// Keeps the pictures in the order they arrive; one that is refused leaves no entry.
struct RecordingDelegate : ui::ImagePickerControllerDelegate {
    std::vector<std::shared_ptr<ui::Image>> picked;
    void imagePickerControllerDidFinishPicking(ImagePickerController&,
                                               std::shared_ptr<ui::Image> image) override {
        picked.push_back(std::move(image));
    }
};

// A picture file of the given size, modified `age` seconds ago.
void writePicture(const std::filesystem::path& path, int width, int height, int age) {
    std::filesystem::create_directories(path.parent_path());
    auto picture = ui::Image::blank(width, height);
    // Only the exact extension ".png" gives a PNG; everything else, also ".JPEG", is written as a
    // JPEG.
    auto written = path.extension() == ".png" ? picture->writePng(path) : picture->writeJpeg(path, 0.8);
    ASSERT_TRUE(written) << path;
    // Set by hand, since files written one after another would have nearly equal times and no
    // dependable order.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::seconds(age));
}

TEST(ImagePickerControllerTest, ListsThePngAndJpegPicturesNewestFirst) {
    testing_support::TemporaryDirectory folder;
    const auto& root = folder.path();
    writePicture(root / "old.png", 4, 3, 3000);
    writePicture(root / "Holiday" / "beach.JPEG", 4, 3, 100);
    writePicture(root / "new.jpg", 4, 3, 10);
    // This and the next picture are the newest of all, so they would head the list if hidden
    // folders and files were not skipped.
    writePicture(root / ".thumbnails" / "cached.png", 4, 3, 1);
    writePicture(root / ".hidden.png", 4, 3, 1);
    std::ofstream(root / "notes.txt") << "not a picture";
    std::ofstream(root / "song.mp3") << "not a picture";
    EXPECT_EQ(ImagePickerController::picturesIn(root),
              (std::vector<std::filesystem::path>{root / "new.jpg", root / "Holiday" / "beach.JPEG",
                                                  root / "old.png"}));
    EXPECT_TRUE(ImagePickerController::picturesIn(root / "missing").empty());

    // The list shows a row with a thumbnail and the name for each.
    ImagePickerController picker(root);
    picker.view();
    ui::TableView& table = *picker.tableView();
    // Rows get cells during layout, so the table needs a size before cellForRow can return one.
    table.setFrame({0, 0, 300, 464});
    table.layoutIfNeeded();
    ASSERT_EQ(table.numberOfRows(0), 3);
    ui::TableViewCell* first = table.cellForRow({0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textLabel().text(), "new.jpg");
    ASSERT_NE(first->imageView().image(), nullptr);
    EXPECT_LE(first->imageView().image()->size().width, 96);
}

TEST(ImagePickerControllerTest, ThePicturesFolderFollowsTheEnvironmentAndTheXdgUserDirs) {
    testing_support::TemporaryDirectory home;
    std::filesystem::create_directories(home.path() / ".config");
    testing_support::ScopedEnvironment environment;
    // nullopt removes a variable, so settings of the machine running the test cannot change the
    // result.
    environment.set("HOME", home.path().string())
        .set("XDG_CONFIG_HOME", std::nullopt)
        .set("ORVELLE_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(ImagePickerController::picturesFolder(), home.path() / "Pictures");
    // The wanted entry comes second, so the reader must look past other keys, and it must replace
    // $HOME with the folder set above.
    std::ofstream(home.path() / ".config/user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
                                                          << "XDG_PICTURES_DIR=\"$HOME/Photos\"\n";
    EXPECT_EQ(ImagePickerController::picturesFolder(), home.path() / "Photos");
    // The variable wins although the user-dirs file still names another folder.
    environment.set("ORVELLE_PICTURES_DIR", "/srv/pictures");
    EXPECT_EQ(ImagePickerController::picturesFolder(), "/srv/pictures");
}

TEST(ImagePickerControllerTest, OnlyAPictureThatDecodesWithinTheSizeLimitIsHandedOver) {
    testing_support::TemporaryDirectory folder;
    const auto& root = folder.path();
    // One pixel over the limit of 8192 in width, and the next one in height, so both sides are
    // checked.
    writePicture(root / "wide.png", 8193, 1, 40);
    writePicture(root / "tall.jpg", 1, 8193, 30);
    // Begins like a JPEG, so it is the decoding that fails and not the recognition of the format.
    std::ofstream(root / "broken.jpg") << "\xff\xd8\xff not really a JPEG";
    std::filesystem::last_write_time(root / "broken.jpg", std::filesystem::file_time_type::clock::now() -
                                                              std::chrono::seconds(20));
    writePicture(root / "limit.png", 8192, 2, 10);
    writePicture(root / "photo.jpg", 40, 30, 0);

    RecordingDelegate delegate;
    ImagePickerController picker(root);
    picker.setDelegate(&delegate);
    picker.view();
    // All five are listed. Newest first they are photo, limit, broken, tall and wide, so indexes 0
    // and 1 are the ones delivered.
    ASSERT_EQ(picker.pictures().size(), 5u);
    for (std::size_t index = 0; index < picker.pictures().size(); ++index)
        picker.pickPicture(index);
    ASSERT_EQ(delegate.picked.size(), 2u);
    EXPECT_EQ(delegate.picked[0]->pixelWidth(), 40); // photo.jpg, the newest
    EXPECT_EQ(delegate.picked[1]->pixelWidth(), 8192);
}

} // namespace
