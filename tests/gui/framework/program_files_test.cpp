#include "gui/framework/program_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

// A prefix with bin/ and share/mendora/, holding the file in the folders a case names.
TEST(ProgramFilesFolder, BesideTheProgramElseInstalledUnderShare) {
    const struct {
        bool beside;
        bool installed;
        const char* found; // relative to the prefix
    } kCases[] = {
        {true, false, "bin"},
        {false, true, "share/mendora"},
        {true, true, "bin"}, // a build's own copy first
        {false, false, "bin"},
    };
    for (const auto& c : kCases) {
        QTemporaryDir prefix;
        ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/mendora")));
        for (const auto& [wanted, folder] :
             {std::pair{c.beside, "bin"}, std::pair{c.installed, "share/mendora"}}) {
            QFile file(prefix.filePath(QString::fromLatin1(folder) + QStringLiteral("/x.html")));
            ASSERT_TRUE(!wanted || file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(
            ProgramFilesFolder(prefix.filePath(QStringLiteral("bin")), QStringLiteral("x.html")),
            prefix.filePath(QString::fromLatin1(c.found)))
            << c.beside << c.installed;
    }
}

} // namespace
