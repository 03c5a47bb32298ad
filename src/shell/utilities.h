#pragma once
// Small routines of the main window shared by other parts of the program: programs
// started from the toolbar, saved rectangles, and the card terminal's daily debug log.

#include <QDate>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QProcess;

namespace bv {

class Registry;

// Programs started from the main window, each with an argument list and never through a
// shell. An item whose program has ended is dropped when it is next looked up.
class TLaunchedPrograms {
public:
    TLaunchedPrograms();
    ~TLaunchedPrograms(); // a program still running is killed: CloseAll asks first

    // Starts `program` with `arguments` without waiting for it; false (nothing tracked)
    // when it is not an executable file or did not start.
    bool Start(const QString& program, const QStringList& arguments);
    // The first running program started from `fileName`; ended ones before it are dropped.
    QProcess* FindStartedProgram(const QString& fileName);
    // Asks the item's program to close (SIGTERM); true when one was running. Does not wait.
    bool CloseOtherInstance(int index);
    // Every program, last started first, as the program entry does at exit.
    void CloseAll();
    int Count() const { return static_cast<int>(items_.size()); }

private:
    struct Item {
        QString fileName;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Item> items_;
};

// The rectangle saved under word+"_Left", "_Top", "_Width", "_Height" of the open key
// (a missing value counts 0): x = Left, y = Top, width and height as saved.
QRect ReadFloatRect(const Registry& openKey, const QString& word);

// "SDC_YYYYMMDD.zad".
QString SdcDebugLogName(const QDate& date);
// Appends `text` and CR LF to the day's card-terminal debug log in the program folder.
// Throws bv::Exception when the file cannot be written.
void WriteSdcDebugLog(const QString& text);

} // namespace bv
