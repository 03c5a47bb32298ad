#pragma once
// The warning that lists the terminals running a different firmware from their neighbours.
// The terminal setup dialog keeps one and reuses it: closing empties its list.

#include "ui/frm_dialog.h"

class QListWidget;
class QPlainTextEdit;

namespace bv {

struct TillStruct;

class TfrmFirmwareMismatch : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmFirmwareMismatch(QWidget* parent = nullptr);

    void AddTerminal(const TillStruct& terminal);
    void done(int result) override;

    QListWidget* lbTills = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

} // namespace bv
