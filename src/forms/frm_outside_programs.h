#pragma once
// The outside programs of the site: "Member Data" (the interfaces that answer member look-ups
// by number range, the answer time-out and where member data lives) and "Dozurido Data" (the
// outside stock program and its switch). Both keep their settings in the settings record;
// the interfaces live in the ".elt" table. The programs themselves are run only by the
// request services, which check them.

#include "ui/attached_data.h"
#include "ui/frm_dialog.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace bv {

class ListStruct;
class TcxGrid;
class TDevExQuantumGridDirector;
class TRadioGroup;

class TfrmOLoyalty : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmOLoyalty(QWidget* parent = nullptr);
    ~TfrmOLoyalty() override;

    void JvXPButton3Click(); // Add
    void JvXPButton1Click(); // Delete
    void ggExLylt_PathPropertiesButtonClick();
    QVariant GetInterfaceCell(int row, const QString& column) const;
    void SetInterfaceCell(int row, const QString& column, const QVariant& value);
    void cmbOKClick();

    // State seen by the tests.
    ListStruct* WorkingInterfaces() const { return interfaces_; }
    const std::vector<quint16>& InterfaceRows() const { return rows_; }
    TDevExQuantumGridDirector* InterfaceGrid() const { return grid_.get(); }
    // The program the browse button offers (a file dialog when unset).
    std::function<QString(const QString& start)> ChooseProgram;

    TcxGrid* ggExLylt = nullptr;
    QPushButton* JvXPButton3 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QSpinBox* txtTimeout = nullptr;
    TRadioGroup* grpData = nullptr;
    QButtonGroup* dataModes = nullptr; // 0 "stored at terminal", 1 "retrieve from host"
    QPlainTextEdit* memInstructions = nullptr;

private:
    void FillModeChoices();
    void BuildInterfaceRows();
    void FocusRow(int row);

    ListStruct* interfaces_ = nullptr;
    std::vector<quint16> rows_;
    TStrings modes_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
};

class TfrmODozurido : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmODozurido(QWidget* parent = nullptr);

    void btnLoyaltyBSWClick();
    void cmbOKClick();
    std::function<QString(const QString& start)> ChooseProgram;

    QLineEdit* txtPath = nullptr;
    QPushButton* btnLoyaltyBSW = nullptr;
    QCheckBox* chkSwitch = nullptr;
    QPlainTextEdit* memInstructions = nullptr;
};

} // namespace bv
