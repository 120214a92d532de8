#pragma once

#include "gui/view/cx_view.h"

class COptions;

// Mendora's image view: the viewer's view as the program sets it up, with its scroll bars and
// hand mode from the preferences and a smaller picture centred both ways.
class CMendoraView : public CxView {
public:
    explicit CMendoraView(const COptions& options, QWidget* parent = nullptr);
};
