#pragma once
// The key display properties dialog: a key's colour out of the 256-colour key palette, its
// font size, bold, printable and (touch keypads) its graphic, whose commonest colour also
// becomes the key's colour.

#include "ui/color_palette.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QPushButton;

namespace bv {

struct KeypadKeyStruct;
struct KeypadStruct;
class TRadioGroup;

// The key palette, index -> colour as blue-green-red (0x0000FF is red).
const std::array<quint32, 256>& KeyPalette();
QColor KeyPaletteColour(int index);

// White (0xFFFFFF) or black (0) text on the colour (blue-green-red).
quint32 ContrastTextColor(quint32 colour);

// The commonest colour index of a GIF file; 0 (after a message) when it cannot be read.
int CalculateDominantColor(const QString& path);

class TfrmColorFont : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColorFont(QWidget* parent = nullptr);

    int Tag = 193;

    void LoadKeyGraphicChoices(KeypadKeyStruct* key, KeypadStruct* keypad);
    void btnOKClick();
    void btnCancelClick();
    // A click on the palette image at (x, y).
    void img256ColorsMouseDown(int x, int y);
    void cbxGraphicChange();

    int SelectedIndex() const { return selectedIndex_; }

    QLabel* Label1 = nullptr;
    QLabel* pnlColor = nullptr;
    TRadioGroup* rdgFont = nullptr;
    QRadioButton* fontButtons[4] = {};
    QCheckBox* chbBold = nullptr;
    QCheckBox* chbPrintable = nullptr;
    QTabWidget* pgcColour = nullptr;
    QLabel* img256Colors = nullptr;
    QWidget* tbsBitmap = nullptr;
    QLabel* lblGraphic = nullptr;
    QComboBox* cbxGraphic = nullptr;
    QLabel* imgGraphic = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawPalette();
    void SelectCell(int index);

    KeypadKeyStruct* key_ = nullptr;
    KeypadStruct* keypad_ = nullptr;
    int selectedIndex_ = -1;
    int graphicId_ = 0;
    int dominant_ = -1;
    bool loading_ = false;
    bool graphicChanged_ = false;
    QImage palette_;
};

} // namespace bv
