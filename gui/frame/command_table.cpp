/*
 * Keeps each command's action and handler in separate maps under one id, so either can be set
 * first: a triggered action goes through Run, which looks the handler up at that moment, and a
 * handler set or replaced later takes effect without touching the action.
 */
#include "gui/frame/command_table.h"

#include "gui/frame/command_strings.h"
#include "gui/frame/toolbar_icons.h"

#include <QAction>

QAction* CommandTable::Add(int id, const QString& text, std::function<void()> handler) {
    auto* action = new QAction(text, &owner_);
    action->setStatusTip(CommandPrompt(id));
    // Without a tip the text serves, minus its ampersands: "&Wire Tool" gives "Wire Tool".
    action->setToolTip(CommandTip(id).isEmpty() ? QString(text).remove(QLatin1Char('&'))
                                                : CommandTip(id));
    action->setIcon(CommandIcon(id));
    if (handler) {
        handlers_[id] = std::move(handler);
    }
    QObject::connect(action, &QAction::triggered, &owner_, [this, id] { Run(id); });
    actions_[id] = action;
    return action;
}

QAction* CommandTable::Action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void CommandTable::SetHandler(int id, std::function<void()> handler) {
    handlers_[id] = std::move(handler);
}

void CommandTable::Run(int id) {
    const auto found = handlers_.find(id);
    if (found != handlers_.end() && found->second) {
        found->second();
    }
    afterEach_();
}
