/*
 * Checks the program's options: their sections, keys and kinds, the defaults, the values read from
 * INI text, and the two that are written back. Each option item points at a variable of COptions,
 * and Load fills those variables from the file or from the defaults; before it they are merely
 * empty. ApplyStartupOverrides runs after Load, since it replaces some of what was loaded.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

IniFile Ini(const std::string& text) {
    return IniFile::FromBytes(text);
}

} // namespace

// Items are compared by index, so adding, moving or renaming an option means changing this table
// in the same place.
TEST(COptions, HoldsTheTwentyFiveOptionsInOrder) {
    const COptions options("/home/u/Documents");
    const char* expected[][2] = {
        {"MainWindowOptions", "IsArmMode"},
        {"MainWindowOptions", "IsSBMode"},
        {"MainWindowOptions", "IsCropMode"},
        {"MainWindowOptions", "IsShowFullFilePath"},
        {"MainWindowOptions", "IsShowHistoryPanel"},
        {"ToolPanelOptions", "ToolType"},
        {"ToolPanelOptions", "IsWireRefined"},
        {"ToolPanelOptions", "IsShowWireDetection"},
        {"OpenSaveOptions", "OpenExtensionIndex"},
        {"OpenSaveOptions", "SaveExtensionIndex"},
        {"OpenSaveOptions", "LastOpenFolderStr"},
        {"OpenSaveOptions", "SaveGIFCompression"},
        {"OpenSaveOptions", "SaveJPEGQuality"},
        {"OpenSaveOptions", "SaveJPEGFormatType"},
        {"OpenSaveOptions", "IsSaveJPEGOptimize"},
        {"OpenSaveOptions", "IsSavePNGInterlace"},
        {"OpenSaveOptions", "SaveTIFCompression"},
        {"OpenSaveOptions", "SaveTIF_JPEGQuality"},
        {"OpenSaveOptions", "SpecificStartFolderStr"},
        {"OpenSaveOptions", "IsUseLastFolderWhenOpen"},
        {"ViewOptions", "IsFitImageWhenOpen"},
        {"ViewOptions", "IsShowPixelGrid"},
        {"ViewOptions", "IsShowCropDialog"},
        {"MessageOptions", "IsShowCropInfo"},
        {"MessageOptions", "IsShowCxImageErrorReport"},
    };
    ASSERT_EQ(options.Items().size(), std::size(expected));
    for (std::size_t i = 0; i < options.Items().size(); ++i) {
        const COptionItem& item = options.Items()[i];
        EXPECT_EQ(item.section, expected[i][0]) << i;
        EXPECT_EQ(item.key, expected[i][1]) << i;
        // Names say the kind: Is... booleans, ...Str texts, the rest integers.
        const OptionKind kind = item.key.starts_with("Is")  ? OptionKind::Boolean
                                : item.key.ends_with("Str") ? OptionKind::Text
                                                            : OptionKind::Integer;
        EXPECT_EQ(item.kind, kind) << item.key;
        // The kind and the pointer held in the variant are set separately, so each is compared
        // with what the name says. Anything that is neither bool* nor std::string* counts as
        // Integer here.
        const OptionKind filled = std::holds_alternative<bool*>(item.variable) ? OptionKind::Boolean
                                  : std::holds_alternative<std::string*>(item.variable)
                                      ? OptionKind::Text
                                      : OptionKind::Integer;
        EXPECT_EQ(filled, kind) << item.key;
    }
}

// The defaults arrive with Load, not with construction: handMode is false here and jpegQuality 0,
// where a loaded object without a file has true and 10.
TEST(COptions, VariablesStayEmptyUntilLoad) {
    const COptions options("/home/u/Documents");
    EXPECT_FALSE(options.handMode);
    EXPECT_EQ(options.jpegQuality, 0);
    EXPECT_EQ(options.startFolder, "");
}

TEST(COptions, MissingFileGivesTheDefaults) {
    COptions options("/home/u/Documents");
    // Load takes a path, as here, or an already parsed IniFile. The path is remembered even though
    // no file is there.
    options.Load(std::string("/nonexistent/folder/Mendora.ini"));
    EXPECT_EQ(options.IniPath(), "/nonexistent/folder/Mendora.ini");
    EXPECT_TRUE(options.handMode);
    EXPECT_TRUE(options.scrollBars);
    EXPECT_FALSE(options.cropMode);
    EXPECT_FALSE(options.showFullPath);
    EXPECT_FALSE(options.showHistory);
    EXPECT_EQ(options.tool, ToolKind::Wire);
    EXPECT_FALSE(options.wireRefined);
    EXPECT_FALSE(options.showWireDetection);
    EXPECT_EQ(options.openFormat, -1);
    EXPECT_EQ(options.saveFormat, -1);
    EXPECT_EQ(options.lastOpenFolder, "");
    EXPECT_EQ(options.gifCompression, 0);
    EXPECT_EQ(options.jpegQuality, 10);
    EXPECT_EQ(options.jpegFormatType, 0);
    EXPECT_FALSE(options.jpegOptimize);
    EXPECT_FALSE(options.pngInterlace);
    EXPECT_EQ(options.tiffCompression, 0);
    EXPECT_EQ(options.tiffJpegQuality, 10);
    // The default is the folder given to the constructor with a closing slash added.
    EXPECT_EQ(options.startFolder, "/home/u/Documents/");
    EXPECT_TRUE(options.openInLastFolder);
    EXPECT_TRUE(options.fitImageWhenOpened);
    EXPECT_TRUE(options.pixelGrid);
    EXPECT_TRUE(options.showCropDialog);
    EXPECT_TRUE(options.showCropInfo);
    EXPECT_FALSE(options.showImageErrorReport);

    // Of the values checked here, this changes only the tool, from Wire to None; crop mode and
    // hand mode already have their startup values.
    options.ApplyStartupOverrides();
    EXPECT_EQ(options.tool, ToolKind::None);
    EXPECT_FALSE(options.cropMode);
    EXPECT_TRUE(options.handMode);
}

TEST(COptions, ReadsStoredValues) {
    COptions options("/d");
    // Section and key names in another case, and blanks around "=", must still be matched.
    options.Load(Ini("[mainwindowoptions]\n"
                     "IsSBMode=0\n"
                     "IsCropMode=1\n"
                     "IsArmMode=0\n"
                     "IsShowHistoryPanel=1\n"
                     "[ToolPanelOptions]\n"
                     "ToolType=2\n"
                     "iswirerefined = 1\n"
                     "IsShowWireDetection=0\n"
                     "[OpenSaveOptions]\n"
                     "SaveJPEGQuality=abc\n"
                     "SaveTIF_JPEGQuality=75\n"
                     "LastOpenFolderStr=" +
                     std::string(300, 'f') +
                     "\n"
                     "[ViewOptions]\n"
                     "IsFitImageWhenOpen=5\n"
                     "IsShowCropDialog=0\n"));
    EXPECT_FALSE(options.scrollBars);
    EXPECT_TRUE(options.showHistory);
    EXPECT_EQ(options.tool, ToolKind::Stamp);
    EXPECT_TRUE(options.wireRefined);
    EXPECT_FALSE(options.showWireDetection);
    // The key is there but its text isn't a number, which gives 0 and not the default 10; a
    // default is used for a missing or empty value.
    EXPECT_EQ(options.jpegQuality, 0);
    EXPECT_EQ(options.tiffJpegQuality, 75);
    // The 300 characters stored are cut to 255, the limit for INI texts.
    EXPECT_EQ(options.lastOpenFolder, std::string(255, 'f'));
    // Any nonzero number would be expected to read as true; the 5 here shows that it needn't be 1.
    EXPECT_TRUE(options.fitImageWhenOpened);
    EXPECT_FALSE(options.showCropDialog);
    EXPECT_EQ(options.gifCompression, 0);

    // The file asked for the Stamp tool, crop mode on and hand mode off, and all three are
    // overruled. The stored scroll bar choice isn't among the overrides and stays off.
    options.ApplyStartupOverrides();
    EXPECT_EQ(options.tool, ToolKind::None);
    EXPECT_FALSE(options.cropMode);
    EXPECT_TRUE(options.handMode);
    EXPECT_FALSE(options.scrollBars);
}

// Unlike an integer, a real whose text isn't a number keeps its default, so "x" gives 2.5 and not
// 0. Scanning stops at the first character that doesn't fit: "-1.5e2z" is read as -1.5e2, which is
// -150.
TEST(COptionItem, RealKindScansANumberOrKeepsTheDefault) {
    double value = 0.0;
    COptionItem item("S", "r", OptionKind::Real, &value);
    item.defaultReal = 2.5;
    const struct {
        const char* file;
        double expected;
    } cases[] = {
        {"", 2.5},           {"[S]\nr=0.75\n", 0.75}, {"[S]\nr=+3\n", 3.0},
        {"[S]\nr=x\n", 2.5}, {"[S]\nr=\n", 2.5},      {"[S]\nr=-1.5e2z\n", -150.0},
    };
    for (const auto& c : cases) {
        // A value that no case expects, so an item that leaves its variable alone instead of
        // storing the default is noticed.
        value = -99.0;
        item.Load(Ini(c.file));
        EXPECT_EQ(value, c.expected) << c.file;
    }
}

TEST(COptionItem, CopiesShareTheVariable) {
    std::int32_t value = 0;
    COptionItem item("S", "k", OptionKind::Integer, &value);
    item.defaultInteger = 4;
    // The copy holds the same pointer, not a variable of its own, so loading through it changes
    // value. The variable must therefore outlive every copy of the item.
    const COptionItem copy = item;
    copy.Load(Ini("[S]\nk=9\n"));
    EXPECT_EQ(value, 9);
}

TEST(COptions, WritesBackTheHistoryPanelsVisibilityAndThePixelGrid) {
    COptions options("/d");
    for (const bool shown : {true, false}) {
        // The two flags always get opposite values, so keys with their values swapped would be
        // caught.
        options.showHistory = shown;
        options.pixelGrid = !shown;
        const std::vector<IniRewrite::Key> keys = options.KeysWrittenBack();
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].section, "MainWindowOptions");
        EXPECT_EQ(keys[0].key, "IsShowHistoryPanel");
        EXPECT_EQ(keys[1].section, "ViewOptions");
        EXPECT_EQ(keys[1].key, "IsShowPixelGrid");
        // Both flags are flipped after the keys are taken, so the checks below pass only if Load
        // really sets them again.
        options.showHistory = !shown;
        options.pixelGrid = shown;
        // Goes through the INI text without a disk: the keys are written into an empty file's
        // text, which is then parsed and loaded. In the first pass both values, history shown and
        // grid off, are the opposite of the defaults, so they can come only from the keys.
        options.Load(IniFile::FromBytes(RewriteIni(IniFile(), {"", {}, keys})));
        EXPECT_EQ(options.showHistory, shown);
        EXPECT_EQ(options.pixelGrid, !shown);
    }
}
