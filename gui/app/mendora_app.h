#pragma once

#include "app/framework_profile.h"
#include "app/options.h"

#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;
class CMendoraDoc;
class UserDialogs;

// The application: finds the INI file, loads the settings and the recent-file list, makes the
// document with its main window and view, opens the file named on the command line, and
// serves the application-wide commands (New, recent files, Help, Web Page, About).
class CMendoraApp {
public:
    explicit CMendoraApp(UserDialogs& dialogs);
    ~CMendoraApp();
    CMendoraApp(const CMendoraApp&) = delete;
    CMendoraApp& operator=(const CMendoraApp&) = delete;

    // Start-up; `arguments` as the program got them: the first file named opens here, each
    // further one in a new Mendora process. False when the program must end (the first file
    // could not be opened; its message has been shown).
    bool InitInstance(const QStringList& arguments);
    // Writes the recent-file list and the options kept between runs back to the INI file.
    void ExitInstance();

    // Commands.
    void OnFileNew();
    // Opens entry `index` of the recent-file list and drops it when that fails.
    void OnOpenRecentFile(int index);
    void OnHelp();
    void OnWebPage();
    void OnAppAbout();

    const QString& ApplicationTitle() const { return applicationTitle_; }
    const std::string& DataFolder() const { return dataFolder_; }
    COptions& Options() { return options_; }
    CRecentFileList& RecentFiles() { return profile_.recentFiles; }
    CMendoraDoc* Document() const { return document_.get(); }
    CMainFrame* MainFrame() const { return frame_.get(); }

private:
    void ConnectCommands();

    UserDialogs& dialogs_;
    COptions options_;
    QString applicationTitle_;
    std::string dataFolder_;
    std::string programFolder_;
    FrameworkProfile profile_;
    std::unique_ptr<CMendoraDoc> document_;
    std::unique_ptr<CMainFrame> frame_;
};

// "Mendora  1.0": the minor number with two digits at least, except 0.
QString VersionText(int major, int minor);
// VersionText of the program's version, which the build takes from the project's.
QString ProgramVersionText();
// The project's home page with the query that says where the visit came from.
QString WebPageAddress();
// A file named on the command line, as file managers pass it: a path, absolute or relative to
// the working folder, or a file:// URL; as an absolute path.
QString PathFromArgument(const QString& argument);
// The HTML manual: the program's name with ".html", beside the program or installed (see
// ProgramFilesFolder).
QString HelpFilePath();
