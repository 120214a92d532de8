#include "app/options.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

IniFile Ini(const std::string& text) {
    return IniFile::FromBytes(text);
}

} // namespace

TEST(COptions, HoldsTheTwentyThreeOptionsInOrder) {
    const COptions options("/home/u/Documents");
    const char* expected[][2] = {
        {"MainWindowOptions", "IsArmMode"},
        {"MainWindowOptions", "IsSBMode"},
        {"MainWindowOptions", "IsCropMode"},
        {"MainWindowOptions", "IsShowFullFilePath"},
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
        EXPECT_EQ(static_cast<int>(item.variable.index()), static_cast<int>(kind)) << item.key;
    }
}

TEST(COptions, VariablesStayEmptyUntilLoad) {
    const COptions options("/home/u/Documents");
    EXPECT_FALSE(options.IsArmMode);
    EXPECT_EQ(options.SaveJPEGQuality, 0);
    EXPECT_EQ(options.SpecificStartFolderStr, "");
}

TEST(COptions, MissingFileGivesTheDefaults) {
    COptions options("/home/u/Documents");
    options.Load(std::string("/nonexistent/folder/Mendora.ini"));
    EXPECT_EQ(options.IniPath(), "/nonexistent/folder/Mendora.ini");
    EXPECT_TRUE(options.IsArmMode);
    EXPECT_TRUE(options.IsSBMode);
    EXPECT_FALSE(options.IsCropMode);
    EXPECT_FALSE(options.IsShowFullFilePath);
    EXPECT_EQ(options.ToolType, 1);
    EXPECT_FALSE(options.IsWireRefined);
    EXPECT_FALSE(options.IsShowWireDetection);
    EXPECT_EQ(options.OpenExtensionIndex, -1);
    EXPECT_EQ(options.SaveExtensionIndex, -1);
    EXPECT_EQ(options.LastOpenFolderStr, "");
    EXPECT_EQ(options.SaveGIFCompression, 0);
    EXPECT_EQ(options.SaveJPEGQuality, 10);
    EXPECT_EQ(options.SaveJPEGFormatType, 0);
    EXPECT_FALSE(options.IsSaveJPEGOptimize);
    EXPECT_FALSE(options.IsSavePNGInterlace);
    EXPECT_EQ(options.SaveTIFCompression, 0);
    EXPECT_EQ(options.SaveTIF_JPEGQuality, 10);
    EXPECT_EQ(options.SpecificStartFolderStr, "/home/u/Documents/");
    EXPECT_TRUE(options.IsUseLastFolderWhenOpen);
    EXPECT_TRUE(options.IsFitImageWhenOpen);
    EXPECT_TRUE(options.IsShowCropDialog);
    EXPECT_TRUE(options.IsShowCropInfo);
    EXPECT_FALSE(options.IsShowCxImageErrorReport);

    options.ApplyStartupOverrides();
    EXPECT_EQ(options.ToolType, -1);
    EXPECT_FALSE(options.IsCropMode);
    EXPECT_TRUE(options.IsArmMode);
}

TEST(COptions, ReadsStoredValues) {
    COptions options("/d");
    options.Load(Ini("[mainwindowoptions]\n"
                     "IsSBMode=0\n"
                     "IsCropMode=1\n"
                     "IsArmMode=0\n"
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
    EXPECT_FALSE(options.IsSBMode);
    EXPECT_EQ(options.ToolType, 2);
    EXPECT_TRUE(options.IsWireRefined);
    EXPECT_FALSE(options.IsShowWireDetection);
    EXPECT_EQ(options.SaveJPEGQuality, 0);
    EXPECT_EQ(options.SaveTIF_JPEGQuality, 75);
    EXPECT_EQ(options.LastOpenFolderStr, std::string(255, 'f'));
    EXPECT_TRUE(options.IsFitImageWhenOpen);
    EXPECT_FALSE(options.IsShowCropDialog);
    EXPECT_EQ(options.SaveGIFCompression, 0);

    options.ApplyStartupOverrides();
    EXPECT_EQ(options.ToolType, -1);
    EXPECT_FALSE(options.IsCropMode);
    EXPECT_TRUE(options.IsArmMode);
    EXPECT_FALSE(options.IsSBMode);
}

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
        value = -99.0;
        item.Load(Ini(c.file));
        EXPECT_EQ(value, c.expected) << c.file;
    }
}

TEST(COptionItem, CopiesShareTheVariable) {
    std::int32_t value = 0;
    COptionItem item("S", "k", OptionKind::Integer, &value);
    item.defaultInteger = 4;
    const COptionItem copy = item;
    copy.Load(Ini("[S]\nk=9\n"));
    EXPECT_EQ(value, 9);
}
