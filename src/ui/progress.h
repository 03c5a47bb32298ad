#pragma once
// The please-wait window (TddProgress: a message, a bar, an optional Cancel) and the process list
// (TddProgressGrid: named steps with a mark and start and end times). One of each is made with
// the application manager; long operations drive them from the main thread.

#include "ui/dialog_director.h"
#include "ui/grid_director.h"

#include <QDateTime>

class QProgressBar;

namespace bv {

class TfrmProgress : public QDialog {
public:
    explicit TfrmProgress(QWidget* parent = nullptr);
    QLabel* lblMessage = nullptr;
    QLabel* lblDescription = nullptr;
    QProgressBar* pgbProgress = nullptr;
    QPushButton* btnCancel = nullptr;
};

class TddProgress : public TDialogDirector {
public:
    TddProgress();
    ~TddProgress() override;
    void Activate() { ++ActiveCount; }
    void Deactivate();
    bool GetIsActive() const { return ActiveCount > 0; }
    void Start(int max, bool canCancel, const QString& message);
    void StartComplex(int min, int max, int step, bool canCancel);
    void SetMessage(const QString& message, bool showCount, const QString& suffix);
    void Increment();
    void Stop();
    void OnSelectCancel();
    void Refresh();

    TfrmProgress* ProgressForm;
    int ActiveCount = 0;
    bool Running = false;
    bool CanCancel = false;
    bool CancelRequested = false;
    int StepCount = 0;
    bool ShowCount = false;
    QString Message;
    QString MessageSuffix;
};

struct TProgressClass {
    QString Process;
    int Image = 0; // 0 none, 1 finished, 2 started
    QDateTime TimeStart, TimeEnd;
};

class TfrmProgressGrid : public QDialog {
public:
    explicit TfrmProgressGrid(QWidget* parent = nullptr);
    TcxGrid* cxReview = nullptr;
};

class TddProgressGrid : public TDialogDirector {
public:
    TddProgressGrid();
    ~TddProgressGrid() override;
    void Initialize() override;
    void Activate();
    void Deactivate();
    void AddProcess(const QString& name);
    void SetProcessStart(const QString& name);
    void SetProcessEnd(const QString& name);
    void SetProcessEndByIndex(int index);
    void SetProcessMessage(int index, const QString& text);
    int GetRecordCount() const { return static_cast<int>(Processes.size()); }
    QVariant PopulateGridRow(int row, int column) const;

    TfrmProgressGrid* ProgressGridForm;
    std::unique_ptr<TDevExQuantumGridDirector> GridDirector;
    std::vector<TProgressClass> Processes;
    bool ColumnsDefined = false;

private:
    void Changed();
};

// The application manager's progress windows (none outside database mode).
TddProgress* AppProgress();
TddProgressGrid* AppProgressGrid();
// Makes them with every new application manager, and shows the newer layer's messages in
// message forms when the program has a screen.
void InstallUserInterfaceCompanions(bool withMessageForms);
void RemoveUserInterfaceCompanions();

} // namespace bv
