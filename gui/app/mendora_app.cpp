#include "gui/app/mendora_app.h"

#include "app/ini_file.h"
#include "gui/app/about_dlg.h"
#include "gui/app/standard_folders.h"
#include "gui/document/mendora_doc.h"
#include "gui/document/user_dialogs.h"
#include "gui/frame/main_frame.h"
#include "gui/framework/command_ids.h"
#include "gui/framework/program_files.h"
#include "gui/view/mendora_view.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

namespace {

// The one place the project's home page is named.
constexpr const char* kHomePage = "https://mendora.org/";

} // namespace

QString VersionText(int major, int minor) {
    const QString minorText =
        minor == 0 ? QStringLiteral("0") : QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Mendora  %1.%2").arg(major).arg(minorText);
}

QString ProgramVersionText() {
    return VersionText(MENDORA_VERSION_MAJOR, MENDORA_VERSION_MINOR);
}

QString WebPageAddress() {
    return QString::fromLatin1(kHomePage) + QStringLiteral("?source=Tessary");
}

QString PathFromArgument(const QString& argument) {
    const QUrl url(argument);
    return QFileInfo(url.isLocalFile() ? url.toLocalFile() : argument).absoluteFilePath();
}

QString HelpFilePath() {
    const QString name =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".html");
    return ProgramFilesFolder(QCoreApplication::applicationDirPath(), name) + QLatin1Char('/') +
           name;
}

CMendoraApp::CMendoraApp(UserDialogs& dialogs) : dialogs_(dialogs), options_(DocumentsFolder()) {}

// The frame, declared last, goes first and leaves the document's views.
CMendoraApp::~CMendoraApp() = default;

bool CMendoraApp::InitInstance(const QStringList& arguments) {
    QApplication::setEffectEnabled(Qt::UI_FadeMenu);
    programFolder_ = ProgramFolder();
    const IniLocation location = LocateIniFile();
    dataFolder_ = location.dataFolder;
    const IniFile ini = IniFile::Read(location.iniPath);
    profile_ = ReadFrameworkProfile(ini);
    options_.Load(location.iniPath);
    options_.ApplyStartupOverrides();

    applicationTitle_ = QStringLiteral("Mendora");
    document_ =
        std::make_unique<CMendoraDoc>(options_, dialogs_, profile_.recentFiles, applicationTitle_);
    frame_ = std::make_unique<CMainFrame>(*document_, options_);
    dialogs_.SetParent(frame_.get());
    ConnectCommands();
    // The first tool's page is in place before the window is mapped: a page shown later would
    // grow the window's minimum size and make it ask the window manager for a new size while
    // being maximised, which some window managers leave unanswered.
    frame_->View().OnInitialUpdate();
    frame_->showMaximized();

    // A file manager's "Open with" may pass several files: the first opens here, each further
    // one in a Mendora of its own.
    QStringList files;
    for (const QString& argument : arguments.mid(1)) {
        files.append(PathFromArgument(argument));
    }
    for (const QString& file : files.mid(1)) {
        dialogs_.StartProcess(QCoreApplication::applicationFilePath(), {file});
    }
    // The main window exists before the file opens, so its caption and image information
    // follow the file as for any other open.
    if (!files.isEmpty() && !document_->OnOpenDocument(files.first())) {
        return false;
    }
    document_->OfferRecovery();
    frame_->UpdateCommandStates();
    frame_->activateWindow();
    return true;
}

void CMendoraApp::ExitInstance() {
    if (!options_.IniPath().empty()) {
        WriteFrameworkProfile(options_.IniPath(), profile_, options_.KeysWrittenBack());
    }
}

void CMendoraApp::ConnectCommands() {
    frame_->SetCommandHandler(ID_FILE_NEW, [this] { OnFileNew(); });
    frame_->SetCommandHandler(ID_HELP_FINDER, [this] { OnHelp(); });
    frame_->SetCommandHandler(ID_WEB_PAGE, [this] { OnWebPage(); });
    frame_->SetCommandHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
    frame_->SetRecentFiles(&profile_.recentFiles, [this](int index) { OnOpenRecentFile(index); });
}

void CMendoraApp::OnFileNew() {
    document_->OnNewDocument();
}

void CMendoraApp::OnOpenRecentFile(int index) {
    CRecentFileList& recent = profile_.recentFiles;
    if (index < 0 || static_cast<std::size_t>(index) >= recent.Size()) {
        return;
    }
    const std::string path = recent.Entries()[static_cast<std::size_t>(index)];
    if (!document_->OnOpenDocument(QString::fromStdString(path))) {
        recent.Remove(static_cast<std::size_t>(index));
    }
}

void CMendoraApp::OnHelp() {
    const QString path = HelpFilePath();
    if (!QFileInfo(path).isFile() || !dialogs_.OpenUrl(QUrl::fromLocalFile(path))) {
        dialogs_.ShowMessage(QStringLiteral("Failed to launch help."));
    }
}

void CMendoraApp::OnWebPage() {
    dialogs_.OpenUrl(QUrl(WebPageAddress()));
}

void CMendoraApp::OnAppAbout() {
    CAboutDlg about(dialogs_, frame_.get());
    dialogs_.ShowDialog(about);
}
