#pragma once

#include <QString>

#include <functional>
#include <map>

class QAction;
class QObject;

// The main window's commands: one QAction a command id, with its status prompt, tip and icon,
// running the handler set for the id. Every command, enabled or not, is followed by the same
// step (the window brings every command's state up to date there).
class CommandTable {
public:
    CommandTable(QObject& owner, std::function<void()> afterEach)
        : owner_(owner), afterEach_(std::move(afterEach)) {}

    // Makes the action of `id`; the handler may also come later (SetHandler).
    QAction* Add(int id, const QString& text, std::function<void()> handler = {});
    // The action of `id`; null for an id the table does not know.
    QAction* Action(int id) const;
    void SetHandler(int id, std::function<void()> handler);
    // Runs the handler of `id`, whether its action is enabled or not, then the step that
    // follows every command.
    void Run(int id);

private:
    QObject& owner_;
    std::function<void()> afterEach_;
    std::map<int, QAction*> actions_;
    std::map<int, std::function<void()>> handlers_;
};
