/*
 * Runs Save As from the file dialog through the options dialog to the bytes on disk, and checks
 * how the choices made there are remembered. The fixture opens a PNG and paints one unsaved step,
 * so each of its tests starts with a modification count of 1. ChooseSave scripts both dialogs
 * ahead of the save; without it the file dialog counts as cancelled. Small readers look into the
 * written JPEG and TIFF files for the marker or tag that proves an option took effect. The last
 * two tests work on the quality controls and the options dialogs directly, without a document.
 */
#include "tests/gui/document/document_test_support.h"

#include "gui/document/quality_controls.h"
#include "gui/document/save_options_dlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <functional>

namespace {

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The start-of-frame marker of a JPEG file: 0xC0 baseline, 0xC2 progressive; 0 for none.
int JpegFrameMarker(const QByteArray& file) {
    // The search starts behind the two-byte start-of-image marker and goes byte by byte, without
    // following segment lengths. The first 0xFF followed by 0xC0 or 0xC2 decides.
    for (qsizetype i = 2; i + 1 < file.size(); ++i) {
        // The bytes are cast to unsigned char because char may be signed, and 0xFF would then
        // compare as -1.
        const auto marker = static_cast<unsigned char>(file[i + 1]);
        if (static_cast<unsigned char>(file[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            return marker;
        }
    }
    return 0;
}

// The compression tag of a little-endian TIFF file's first directory; 0 for none.
int TiffCompressionTag(const QByteArray& file) {
    // Puts the low byte first: the bytes 3 and 1 give 3 | 1 << 8 = 259, the shift binding tighter
    // than the or.
    const auto u16 = [&file](qsizetype at) {
        return static_cast<int>(static_cast<unsigned char>(file[at]) |
                                static_cast<unsigned char>(file[at + 1]) << 8);
    };
    // Eight bytes are the whole TIFF header, so the size check also covers the reads at 4 to 7
    // below. Big-endian files start with MM and end up here as 0.
    if (file.size() < 8 || !file.startsWith("II*")) {
        return 0;
    }
    // The offset of the first directory is 32 bits wide and is joined from two halves. The upper
    // half is widened before the shift, which could overflow an int from 0x8000 on.
    const qsizetype directory = u16(4) | static_cast<qsizetype>(u16(6)) << 16;
    for (int i = 0; i < u16(directory); ++i) {
        // A directory is a two-byte entry count followed by entries of 12 bytes, so the first
        // starts at directory + 2 and the second at directory + 14.
        const qsizetype entry = directory + 2 + 12 * i;
        if (entry + 12 <= file.size() && u16(entry) == 259) {
            // Tag, type and count take the first 8 bytes of an entry, and the value follows. A
            // 16-bit value sits at the start of its four-byte field, so two bytes are enough.
            return u16(entry + 8);
        }
    }
    return 0;
}

class SaveAsTest : public DocumentTest {
protected:
    // The base class is already built here, so its folder and document can be used. The check is
    // an EXPECT because the ASSERT macros return from the function, which does not compile in a
    // constructor.
    SaveAsTest() {
        original_ = files_.Picture(QStringLiteral("original.png"), 40, 30, Qt::white);
        EXPECT_TRUE(document_.OnOpenDocument(original_));
        PaintSquare(document_, 6, {200, 10, 10, 255});
    }

    // The user picks `name` in the folder with the file type of `filterIndex`, and OK in the
    // options dialog after `choose` set its controls.
    void ChooseSave(
        const QString& name, int filterIndex,
        std::function<void(QDialog&)> choose = [](QDialog&) {}) {
        dialogs_.saveChoice = FileDialogChoice{files_.Path(name), filterIndex};
        // The lambda outlives this call inside dialogs_, so it holds its own copy of `choose`.
        dialogs_.answerDialog = [choose](QDialog& dialog) {
            // An empty `choose` would throw std::bad_function_call here. The BMP and PCX cases
            // rely on no options dialog being shown for them.
            choose(dialog);
            dialog.accept();
        };
    }

    QString original_;
};

TEST_F(SaveAsTest, TheDialogOffersTheSecondListAtThePicturesOwnFormat) {
    options_.saveFormat = 6; // TIF, chosen last
    EXPECT_EQ(document_.SaveDocumentAs(QString()), CMendoraDoc::SaveResult::NotSaved); // cancelled
    ASSERT_EQ(dialogs_.saveRequests.size(), 1u);
    const FileDialogRequest& request = dialogs_.saveRequests[0];
    EXPECT_EQ(request.filters.size(), 8);
    EXPECT_EQ(request.filters[0], QStringLiteral("Supported files (*.bmp *.gif *.jpg *.jpeg "
                                                 "*.png *.tif *.tiff *.tga *.pcx *.wmf *.emf)"));
    // The stored TIF would have preselected row 5; the type of the opened file comes first.
    EXPECT_EQ(request.filterIndex, 4); // PNG, as the opened file
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("png"));
    EXPECT_EQ(request.folder, original_); // the picture's own file is suggested
    EXPECT_EQ(options_.saveFormat, 6);
    EXPECT_TRUE(dialogs_.shownDialogs.empty());
}

TEST_F(SaveAsTest, AFileOfAnotherTypeGetsTheFormatChosenLast) {
    const struct {
        const char* path;
        int storedFormat;
        const char* suggested;
        int filterIndex;
        const char* suffix;
    } kCases[] = {
        {"photo.tiff", 1, "photo.tiff", 5, "tif"}, // a writable type wins over the stored one
        {"drawing.wmf", 6, "drawing", 5, "tif"},   // unwritable: its extension goes
        {"drawing.wmf", 99, "drawing", 0, "bmp"},  // an id outside the list: the first row
        {"shot.JPEG", 8, "shot.JPEG", 3, "jpg"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        options_.saveFormat = c.storedFormat;
        // The result is not looked at: no file is ever chosen in this test, so each save ends as
        // cancelled and only the request matters.
        document_.SaveDocumentAs(files_.Path(QString::fromLatin1(c.path)));
        const FileDialogRequest& request = dialogs_.saveRequests.back();
        EXPECT_EQ(request.folder, files_.Path(QString::fromLatin1(c.suggested)));
        EXPECT_EQ(request.filterIndex, c.filterIndex);
        EXPECT_EQ(request.defaultSuffix, QString::fromLatin1(c.suffix));
        EXPECT_EQ(options_.saveFormat, c.storedFormat); // cancelled: the choice is kept
    }
}

TEST_F(SaveAsTest, WritesTheChosenFormatWithTheChosenOptions) {
    struct Case {
        const char* name;
        int filterIndex;
        const char* caption; // of the options dialog; empty: none is shown
        std::function<void(QDialog&)> choose;
        std::function<void(const QByteArray&)> check;
    };
    // The cases share one options_ and depend on their order, as the second expects the JPEG
    // choices of the first. Row 0 leaves the type to the file name, and a known extension also
    // wins over the row: picture.bmp is chosen with the PNG row and still becomes a BMP. A name
    // without extension takes the type of its row.
    const Case kCases[] = {
        {"progressive.jpg", 3, "JPEG  Options",
         [](QDialog& dialog) {
             auto& jpeg = dynamic_cast<CJpegOptionsDlg&>(dialog);
             jpeg.FormatType().button(1)->setChecked(true);
             jpeg.Optimize().setChecked(true);
             jpeg.Quality().Slider()->setValue(4);
         },
         [](const QByteArray& file) { EXPECT_EQ(JpegFrameMarker(file), 0xC2); }},
        {"baseline", 3, "JPEG  Options",
         [](QDialog& dialog) { // showing the choices made last
             // dynamic_cast to a reference throws if another dialog is shown, so a wrong dialog
             // cannot pass unnoticed.
             auto& jpeg = dynamic_cast<CJpegOptionsDlg&>(dialog);
             EXPECT_EQ(jpeg.Quality().Quality(), 4);
             EXPECT_EQ(jpeg.FormatType().checkedId(), 1);
             jpeg.FormatType().button(0)->setChecked(true);
         },
         [](const QByteArray& file) { EXPECT_EQ(JpegFrameMarker(file), 0xC0); }},
        {"interlaced.png", 0, "PNG Options",
         [](QDialog& dialog) {
             dynamic_cast<CPngOptionsDlg&>(dialog).Interlace().button(1)->setChecked(true);
         },
         [](const QByteArray& file) {
             // The interlace byte is the last one of the PNG header: 8 bytes signature, 4 length,
             // 4 chunk type, 8 for width and height, then depth, colour type, compression and
             // filter at 24 to 27. The size check comes first because byte 28 is read next.
             ASSERT_GT(file.size(), 28);
             EXPECT_EQ(file[28], 1); // Adam7
         }},
        {"plain.tif", 5, "TIFF Options",
         [](QDialog& dialog) {
             // The button number is not the value in the file: button 1 writes tag value 1, no
             // compression, but button 2 of the next case writes 5, LZW.
             dynamic_cast<CTiffOptionsDlg&>(dialog).Compression().button(1)->setChecked(true);
         },
         [](const QByteArray& file) { EXPECT_EQ(TiffCompressionTag(file), 1); }},
        {"lzw.tif", 0, "TIFF Options",
         [](QDialog& dialog) {
             dynamic_cast<CTiffOptionsDlg&>(dialog).Compression().button(2)->setChecked(true);
         },
         [](const QByteArray& file) { EXPECT_EQ(TiffCompressionTag(file), 5); }},
        {"rle.gif", 2, "GIF Options",
         [](QDialog& dialog) {
             dynamic_cast<CGifOptionsDlg&>(dialog).Compression().button(1)->setChecked(true);
         },
         [](const QByteArray& file) { EXPECT_TRUE(file.startsWith("GIF8")); }},
        {"picture.bmp", 4, "", nullptr,
         [](const QByteArray& file) { EXPECT_TRUE(file.startsWith("BM")); }},
        {"picture", 7, "", nullptr,
         [](const QByteArray& file) { EXPECT_EQ(file[0], 0x0A); }}, // PCX
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ChooseSave(QString::fromLatin1(c.name), c.filterIndex, c.choose);
        // The captions add up over the cases, so they are cleared to let the comparison below
        // demand exactly one dialog.
        dialogs_.shownCaptions.clear();
        ASSERT_EQ(document_.SaveDocumentAs(QString()), CMendoraDoc::SaveResult::Saved);
        EXPECT_TRUE(dialogs_.messages.empty());
        if (*c.caption != '\0') {
            EXPECT_EQ(dialogs_.shownCaptions, std::vector<QString>{QString::fromLatin1(c.caption)});
        } else {
            EXPECT_TRUE(dialogs_.shownCaptions.empty());
        }
        // The path is asked from the document, not built from c.name, because the save may have
        // added an extension, as with baseline and picture.
        c.check(Contents(document_.PathName()));
    }
    EXPECT_EQ(document_.PathName(), files_.Path(QStringLiteral("picture.pcx")));
    // These are the values left by the last case that touched each setting. Quality 4 and the
    // optimize flag come from the first JPEG case, while the second put the format type back to 0.
    EXPECT_EQ(options_.jpegQuality, 4);
    EXPECT_EQ(options_.jpegFormatType, 0);
    EXPECT_TRUE(options_.jpegOptimize);
    EXPECT_TRUE(options_.pngInterlace);
    EXPECT_EQ(options_.tiffCompression, 2);
    EXPECT_EQ(options_.gifCompression, 1);
    // The last case chose row 7, stored as 8.
    EXPECT_EQ(options_.saveFormat, 8);
}

TEST_F(SaveAsTest, AfterASaveTheFileIsTheDocumentsAndClosingDoesNotAsk) {
    ChooseSave(QStringLiteral("saved.png"), 4);
    ASSERT_EQ(document_.SaveDocumentAs(QString()), CMendoraDoc::SaveResult::Saved);
    const QString saved = files_.Path(QStringLiteral("saved.png"));
    EXPECT_EQ(document_.PathName(), saved);
    EXPECT_EQ(document_.Title(), QStringLiteral("saved.png"));
    EXPECT_EQ(frame_.caption, QStringLiteral("Mendora - saved.png"));
    EXPECT_EQ(recent_.Entries().front(), saved.toStdString());
    // Saving leaves the count at 1, so whether to ask cannot be read from the count alone; the
    // document also has to know which state was saved.
    EXPECT_EQ(document_.ModificationCount(), 1);
    EXPECT_TRUE(document_.ConfirmDiscard());
    EXPECT_TRUE(dialogs_.questions.empty());

    // Undo still works, and takes the picture away from what was saved.
    ASSERT_TRUE(document_.CanUndo());
    document_.OnEditUndo();
    EXPECT_EQ(document_.Picture().PixelColor(0, 29), (Rgba{255, 255, 255, 255}));
    dialogs_.answers = {UserDialogs::Answer::Cancel};
    EXPECT_FALSE(document_.ConfirmDiscard());
    EXPECT_EQ(dialogs_.questions.size(), 1u);
}

TEST_F(SaveAsTest, YesInTheClosingQuestionSavesAndTheClosingGoesOn) {
    // Row 0 is the entry for all supported files, so the bmp extension settles the type.
    ChooseSave(QStringLiteral("kept.bmp"), 0);
    dialogs_.answers = {UserDialogs::Answer::Yes};
    document_.OnFileClose();
    // The picture is gone only because the save succeeded; a cancelled or failed one stops the
    // closing.
    EXPECT_FALSE(document_.Picture().HasPixels());
    ASSERT_EQ(dialogs_.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs_.saveRequests[0].folder, original_);
    EXPECT_TRUE(Contents(files_.Path(QStringLiteral("kept.bmp"))).startsWith("BM"));
}

TEST_F(SaveAsTest, CancellingTheOptionsDialogSavesNothing) {
    options_.jpegQuality = 7;
    dialogs_.saveChoice = FileDialogChoice{files_.Path(QStringLiteral("never.jpg")), 3};
    dialogs_.answerDialog = [](QDialog& dialog) {
        // The slider is moved before the rejection to show that the dialog keeps changes to
        // itself: jpegQuality must still be 7 and not 1.
        dynamic_cast<CJpegOptionsDlg&>(dialog).Quality().Slider()->setValue(1);
        dialog.reject();
    };
    dialogs_.answers = {UserDialogs::Answer::Yes};
    EXPECT_FALSE(document_.ConfirmDiscard()); // the closing stops
    EXPECT_FALSE(QFile::exists(files_.Path(QStringLiteral("never.jpg"))));
    EXPECT_EQ(options_.jpegQuality, 7);
    EXPECT_EQ(document_.PathName(), original_);
    EXPECT_EQ(document_.ModificationCount(), 1);
    EXPECT_EQ(dialogs_.shownCaptions, std::vector<QString>{QStringLiteral("JPEG  Options")});
}

TEST_F(SaveAsTest, AFailedSaveKeepsTheOldFileAndTheUnsavedState) {
    const QByteArray before = Contents(original_);
    // A folder in the way of the new file: it cannot be written.
    ASSERT_TRUE(QDir(files_.Path(QString())).mkdir(QStringLiteral("blocked.png")));
    // Two ways to fail: the target is a folder, or its parent folder does not exist. The second
    // pass also shows that the first failure left the document unsaved, since the question has to
    // come again to use up the queued answer.
    for (const QString& name : {QStringLiteral("blocked.png"), QStringLiteral("no/such/x.png")}) {
        SCOPED_TRACE(name.toStdString());
        dialogs_.messages.clear();
        ChooseSave(name, 4);
        dialogs_.answers = {UserDialogs::Answer::Yes};
        EXPECT_FALSE(document_.ConfirmDiscard());
        ASSERT_EQ(dialogs_.messages.size(), 1u);
        EXPECT_TRUE(dialogs_.messages[0].startsWith(QStringLiteral("Can't save file \"") +
                                                    files_.Path(name)))
            << dialogs_.messages[0].toStdString();
        EXPECT_EQ(document_.PathName(), original_);
        EXPECT_EQ(frame_.caption, QStringLiteral("Mendora - original.png"));
        // Only the original is in the recent files; a target that could not be written must not be
        // added.
        EXPECT_EQ(recent_.Size(), 1u);
        EXPECT_TRUE(document_.DiffersFromFile());
        EXPECT_EQ(document_.ModificationCount(), 1);
    }
    EXPECT_EQ(Contents(original_), before);
}

// Every JPEG or TIFF quality shows the same number in the edit box, its band in the list and
// its place on the slider, whichever control was used.
TEST(QualityControls, TheEditTheListAndTheSliderStayInStep) {
    CQualityControls controls;
    // Quality, slider and list are compared together after each change. The numbers used in this
    // test put 0 to 4 in band 0, 5 to 7 in band 1, 8 and 9 in band 2, and 10 to 12 in band 3.
    const auto expectShows = [&controls](int number, int band) {
        EXPECT_EQ(controls.Quality(), number);
        EXPECT_EQ(controls.Slider()->value(), number);
        EXPECT_EQ(controls.List()->currentIndex(), band);
    };
    expectShows(10, 3);
    EXPECT_EQ(controls.Edit()->text(), QStringLiteral("10"));

    controls.Slider()->setValue(6);
    expectShows(6, 1);
    EXPECT_EQ(controls.Edit()->text(), QStringLiteral("6"));

    struct Band {
        int index;
        int number;
    };
    for (const Band band : {Band{0, 3}, Band{1, 5}, Band{2, 8}, Band{3, 10}}) {
        // Qt sends activated for a choice by the user, not for setCurrentIndex. Emitting it by
        // hand does not move the list, so the controls have to set the index themselves. Each band
        // stands for one number, such as 8 for band 2.
        controls.List()->activated(band.index);
        expectShows(band.number, band.index);
        EXPECT_EQ(controls.Edit()->text(), QString::number(band.number));
    }

    struct Typed {
        const char* text;
        int number;
        int band;
    };
    for (const Typed typed : {Typed{"4", 4, 0}, Typed{"9", 9, 2}, Typed{"0", 0, 0},
                              Typed{"99", 12, 3}, Typed{"x7", 7, 1}}) {
        // Without clearing, the typed digits would be added to the text of the round before. The
        // cases cover the upper limit, 99 becoming 12, and a letter that is ignored, x7 becoming
        // 7.
        controls.Edit()->clear();
        QTest::keyClicks(controls.Edit(), QString::fromLatin1(typed.text));
        expectShows(typed.number, typed.band);
    }
    controls.Edit()->clear();
    QTest::keyClicks(controls.Edit(), QStringLiteral("99"));
    // By the end of editing the box has to show the limited number instead of the digits typed.
    emit controls.Edit()->editingFinished();
    EXPECT_EQ(controls.Edit()->text(), QStringLiteral("12")); // the number in use

    // A number set from code is limited as well, here from -5 up to 0.
    controls.SetQuality(-5);
    expectShows(0, 0);
}

TEST(SaveOptionsDialogs, FilledFromTheSettingsAndStoredOnlyByOk) {
    COptions options("/home/someone/Documents");
    options.Load(IniFile());
    options.tiffCompression = 3;
    options.tiffJpegQuality = 2;
    options.gifCompression = 9; // outside the list: the default
    {
        CTiffOptionsDlg tiff(options);
        EXPECT_EQ(tiff.windowTitle(), QStringLiteral("TIFF Options"));
        EXPECT_EQ(tiff.Compression().checkedId(), 3);
        EXPECT_EQ(tiff.Quality().Quality(), 2);
        EXPECT_TRUE(tiff.Quality().isEnabled());
        tiff.Compression().button(0)->setChecked(true);
        EXPECT_FALSE(tiff.Quality().isEnabled()); // the quality is JPEG's only
        // Rejecting stores nothing but leaves the controls as they are, so button 0 is still
        // checked when the same dialog is accepted below and 0 is stored then.
        tiff.reject();
        EXPECT_EQ(options.tiffCompression, 3);
        // A disabled control can still be set from code, and its value is stored on accept even
        // though compression 0 does not use it.
        tiff.Quality().Slider()->setValue(11);
        tiff.accept();
        EXPECT_EQ(options.tiffCompression, 0);
        EXPECT_EQ(options.tiffJpegQuality, 11);
    }
    CGifOptionsDlg gif(options);
    EXPECT_EQ(gif.Compression().checkedId(), 0);
    // Accepting without a change replaces the invalid 9 by the default that the dialog showed.
    gif.accept();
    EXPECT_EQ(options.gifCompression, 0);

    // Nothing has set the JPEG options here, so the dialog shows what loading an empty ini file
    // gives.
    CJpegOptionsDlg jpeg(options);
    EXPECT_EQ(jpeg.FormatType().checkedId(), 0);
    EXPECT_EQ(jpeg.Quality().Quality(), 10);
    EXPECT_FALSE(jpeg.Optimize().isChecked());
}

} // namespace
