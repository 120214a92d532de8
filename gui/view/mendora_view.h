#pragma once

#include "gui/view/cx_view.h"

#include <functional>

class COptions;
class ToolInput;

// Mendora's image view: the viewer's view as the program sets it up, with its scroll bars and
// hand mode from the preferences and a smaller picture centred both ways. Its keys and wheel
// turns reach the tools first, and the keys H, W and S choose the Hand, Wire and Stamp tools.
class CMendoraView : public CxView {
public:
    explicit CMendoraView(const COptions& options, QWidget* parent = nullptr);

    // Where keys and wheel turns go before the view handles them; none: nowhere.
    void SetToolInput(ToolInput* input) { toolInput_ = input; }
    // How the view gives a tool command (by its id).
    void SetToolCommand(std::function<void(int)> command) { toolCommand_ = std::move(command); }

    // Then gives the command of the options' tool; with none chosen yet, the Wire tool's.
    void OnInitialUpdate() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void GiveToolCommand(int id);

    const COptions& options_;
    ToolInput* toolInput_ = nullptr;
    std::function<void(int)> toolCommand_;
};
