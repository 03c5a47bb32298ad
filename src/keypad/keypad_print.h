#pragma once
// Keypad printing: the current keypad as a one-page Word document (.docx, Office Open XML) holding
// one table with a cell per key position of the keypad's layout, each key's caption on its colour,
// a cell split in two when both levels are printed, and the keypad name white on black in the
// first cell of the last row. A worker thread builds and writes the document from a private copy
// of the keypad while a progress window is stepped in the main thread.

#include "core/record_layouts.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace bv {

class TfrmProgress;

enum TPrintMode { pmLevel1 = 1, pmLevel2 = 2, pmBoth = 3 };

struct TPrintCellPart {
    QString Text;
    int Size = 0;
    quint32 Colour = 0;            // text, blue-green-red
    quint32 Background = 0xFFFFFF; // blue-green-red
};

struct TPrintCell {
    bool Split = false;
    TPrintCellPart Upper, Lower; // Upper is the whole cell when not split
};

struct TKeypadPrintTable {
    int Layout = 0, Kind = 1;
    int Rows = 11, Columns = 11;
    int ColumnWidth = 74, LeftMargin = 5; // points
    bool RowsCentred = true;
    bool AlignBottom = false;
    std::vector<int> RowHeights; // points, per row
    std::vector<TPrintCell> Cells;
    QString Name;
    TPrintCell& At(int row, int column) { return Cells[std::size_t((row - 1) * Columns + column - 1)]; } // 1-based
    const TPrintCell& At(int row, int column) const { return Cells[std::size_t((row - 1) * Columns + column - 1)]; }
};

// The words printed for the page-turn keys (types 16, 17, 251, 252), translated by the caller.
struct TPageTurnWords {
    QString NextItem = QStringLiteral("Next item"), PreviousItem = QStringLiteral("Previous item"),
            PreviousPage = QStringLiteral("Previous page"), NextPage = QStringLiteral("Next page");
};

TKeypadPrintTable BuildKeypadPrintTable(const KeypadStruct& keypad, int mode, const TPageTurnWords& words = {});
// The document's bytes: a zip holding the parts of a .docx.
QByteArray KeypadDocument(const TKeypadPrintTable& table);

// The worker: builds and writes the document into `folder`, then (in the main thread) closes the
// progress window and opens the document, or says why it could not be written. Frees itself.
class TKeypadPrint : public QThread {
    Q_OBJECT
public:
    TKeypadPrint(const KeypadStruct& keypad, int mode, TfrmProgress* progress, QString folder);
    ~TKeypadPrint() override;
    // Called in the main thread when the print has ended: the file, and whether it was written.
    std::function<void(const QString& path, bool written)> OnDone;

protected:
    void run() override;

private:
    void StepProgress();
    std::unique_ptr<KeypadStruct> keypad_;
    int mode_;
    QPointer<TfrmProgress> progress_;
    QString folder_;
    TPageTurnWords words_;
};

} // namespace bv
