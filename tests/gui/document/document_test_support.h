#pragma once

#include "app/ini_file.h"
#include "app/options.h"
#include "app/recent_file_list.h"
#include "core/image.h"
#include "gui/document/document_frame.h"
#include "gui/document/mendora_doc.h"
#include "gui/document/user_dialogs.h"
#include "gui/view/mendora_view.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Keeps what the document asked of the main window.
class RecordingFrame : public DocumentFrame {
public:
    void SetCaption(const QString& text) override { caption = text; }
    void UpdateImageInfo() override { ++imageInfoUpdates; }
    void ClearStatusPanes() override { ++paneClears; }
    void ShowStatusMessage(const QString& text) override { status = text; }

    QString caption;
    QString status;
    int imageInfoUpdates = 0;
    int paneClears = 0;
};

// Answers the document's questions from a script and keeps what it was asked and told.
class ScriptedDialogs : public UserDialogs {
public:
    Answer AskYesNoCancel(const QString& text) override {
        questions.push_back(text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    Answer AskYesNo(const QString& text) override {
        const Answer answer = AskYesNoCancel(text);
        EXPECT_NE(answer, Answer::Cancel);
        return answer;
    }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    std::optional<FileDialogChoice> ChooseFileToOpen(const FileDialogRequest& request) override {
        openRequests.push_back(request);
        return openChoice;
    }

    std::optional<FileDialogChoice> ChooseFileToSave(const FileDialogRequest& request) override {
        saveRequests.push_back(request);
        return saveChoice;
    }

    bool OpenUrl(const QUrl& url) override {
        urls.push_back(url);
        return true;
    }
    // A dialog stays rejected (as by Cancel) unless `answerDialog` closes it otherwise.
    void ShowDialog(QDialog& dialog) override {
        shownDialogs.push_back(&dialog);
        shownCaptions.push_back(dialog.windowTitle());
        if (answerDialog) {
            answerDialog(dialog);
        }
    }

    bool StartProcess(const QString& program, const QStringList& arguments) override {
        processes.push_back(QStringList{program} + arguments);
        return true;
    }

    std::deque<Answer> answers;
    std::vector<QString> questions;
    std::vector<QString> messages;
    std::optional<FileDialogChoice> openChoice;
    std::vector<FileDialogRequest> openRequests;
    std::optional<FileDialogChoice> saveChoice;
    std::vector<FileDialogRequest> saveRequests;
    std::vector<QUrl> urls;
    // Each started process: the program, then its arguments.
    std::vector<QStringList> processes;
    std::function<void(QDialog&)> answerDialog;
    std::vector<QString> shownCaptions;
    // Valid only while the call that showed them runs.
    std::vector<QDialog*> shownDialogs;
};

// A file with a 24-bit picture of `width` x `height` in one colour, or one that is no picture.
class PictureFolder {
public:
    QString Picture(const QString& name, int width, int height, QColor colour = Qt::gray) {
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(colour);
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString NoPicture(const QString& name) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture");
        return path;
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// One retouching step over the top-left square of `size`: the pixels before it are recorded,
// then the square turns `colour`.
inline void PaintSquare(RetouchDocument& document, int size, Rgba colour) {
    CxImage& picture = document.Picture();
    CxImage before;
    ASSERT_TRUE(picture.CropTo({0, 0, size, size}, before));
    document.History().Push(std::move(before), {0, 0});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            picture.SetColourAt({x, y}, colour);
        }
    }
    document.History().CloseStep({StepInfo::Kind::Stamp, false, 1, size});
    document.MarkModified(true);
    document.RefreshStrokeBase();
}

// The document with its view and a recording main window, on default settings, and a folder
// for the files the test opens and saves.
class DocumentTest : public testing::Test {
protected:
    DocumentTest() : options_("/home/someone/Documents") {
        options_.Load(IniFile());
        document_.AddView(&view_);
        document_.SetFrame(&frame_);
    }

    COptions options_;
    ScriptedDialogs dialogs_;
    CRecentFileList recent_;
    CMendoraDoc document_{options_, dialogs_, recent_, QStringLiteral("Mendora")};
    CMendoraView view_{options_};
    RecordingFrame frame_;
    PictureFolder files_;
};
