#pragma once
// Driving the location manager's windows in the running program: a shown top-level window by
// name, the next modal form of a name answered once it is up, the program's message form.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>

namespace bv::test {

inline QWidget* TopLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Answers the next modal form of that name with `drive`, once it is up.
inline void WhenModal(const QString& name, std::function<void(QWidget*)> drive)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        drive(modal);
    });
    timer->start();
}

// Answers the next message form of the program with OK, keeping its text.
inline void AnswerMessage(QStringList& texts)
{
    WhenModal(QStringLiteral("frmVemraMessage"), [&texts](QWidget* m) {
        texts << m->findChild<QLabel*>(QStringLiteral("lblText"))->text().simplified();
        QTest::mouseClick(m->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
}

} // namespace bv::test
