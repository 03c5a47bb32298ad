#include "forms/frm_minor_error.h"

#include "core/activity_log.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv {

namespace {

QPointer<TfrmMinorError>& Window()
{
    static QPointer<TfrmMinorError> window;
    return window;
}

void ShowInMainThread(const QString& text)
{
    try {
        if (!Window())
            Window() = new TfrmMinorError;
        TfrmMinorError* w = Window();
        w->show();
        w->repaint();
        w->AddMessage(text);
        w->raise();
        w->activateWindow();
    } catch (...) {
        // the caller mails the text next
    }
}

} // namespace

TfrmMinorError::TfrmMinorError(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmMinorError"));
    setWindowTitle(QStringLiteral("Minor Alert"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(false);
    Memo1 = new QPlainTextEdit(tabGeneric);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    auto* layout = new QVBoxLayout(tabGeneric);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(Memo1);
    cmbCancel->hide();
    cmbApply->hide();
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
    resize(460, 320);
    Loaded();
}

void TfrmMinorError::AddMessage(const QString& text)
{
    Memo1->setPlainText(Memo1->toPlainText() + text);
}

void TfrmMinorError::cmbOKClick()
{
    close();
}

void TfrmMinorError::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->ignore(); // hidden, kept for the next alert
    hide();
}

void TfrmMinorError::FormClose()
{
    Memo1->clear();
}

void ShowMinorError(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        LogActivity(QStringLiteral("MINOR ALERT: ") + text);
        return;
    }
    // Always queued, so alerts from any thread keep the order of their calls.
    QMetaObject::invokeMethod(app, [text] { ShowInMainThread(text); }, Qt::QueuedConnection);
}

TfrmMinorError* MinorErrorWindow()
{
    return Window();
}

void DestroyMinorErrorWindow()
{
    delete Window().data();
}

} // namespace bv
