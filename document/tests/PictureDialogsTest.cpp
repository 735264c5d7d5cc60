/*
 * Checks the picture dialog helpers against real files written to a temporary directory. The
 * filter lists are expected to turn into Qt's "description (patterns);;description (patterns)"
 * form. The dialog is expected to open in the folder of the given file. Emitting currentChanged
 * drives the QLabel named Preview, which shows a scaled picture for a PNG and is cleared for a
 * GIF. PicturePreview on a file that does not exist yields a null pixmap.
 */
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"
#include "document/PictureDialogs.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace vocora;
using namespace vocora::test;

TEST(PictureDialogs, FiltersBecomeQtFilters)
{
    EXPECT_EQ(QtFilter(GraphicsFileFilter()),
              "All Supported Graphics Formats (*.bmp *.jpg *.jpeg *.gif *.png *.ico);;All Files (*.*)");
    EXPECT_EQ(QtFilter(AnimationFileFilter()), "All Supported Animation Formats (*.gif);;All Files (*.*)");
}

TEST(PictureDialogs, PictureDialogStartsAtTheFileAndPreviewsItButNotGifs)
{
    tTempDir dir;
    std::vector<uint8_t> rgba;
    // Four RGBA bytes per pixel. The 40 x 20 gradient reaches the preview as 200 x 100, keeping
    // its 2:1 shape.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            rgba.insert(rgba.end(), {uint8_t(x * 6), uint8_t(y * 12), 160, 255});
    WriteFile(dir / "sky.png", MakePng(40, 20, rgba));
    WriteFile(dir / "ball.gif", MakeGif(2, 1, {0, 0xFFFFFF}, {{0, 0, 2, 1, {0, 1}, {}, std::nullopt}}));

    auto dialog = MakePictureDialog(nullptr, "Background", (dir / "sky.png").string(), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Background (GIF images not shown in preview)");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(dir.Path.string()));

    auto *preview = dialog->findChild<QLabel *>("Preview");
    ASSERT_NE(preview, nullptr);
    // The signal is emitted by hand, so the preview updates without anyone picking the file.
    emit dialog->currentChanged(QString::fromStdString((dir / "sky.png").string()));
    ASSERT_FALSE(preview->pixmap().isNull());
    EXPECT_EQ(preview->pixmap().size(), QSize(200, 100));
    // With VOCORA_SNAPSHOT_DIR set the dialog is written there for a look.
    if (const char *snapshots = std::getenv("VOCORA_SNAPSHOT_DIR")) {
        dialog->resize(900, 500);
        dialog->show();
        QApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(QString(snapshots) + "/picture-dialog.png"));
        dialog->hide();
    }
    // Switching to the GIF must clear the picture left from the PNG, not just leave it in place.
    emit dialog->currentChanged(QString::fromStdString((dir / "ball.gif").string()));
    EXPECT_TRUE(preview->pixmap().isNull());

    EXPECT_TRUE(PicturePreview(QString::fromStdString((dir / "missing.png").string()), {10, 10}).isNull());
}
