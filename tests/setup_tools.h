#pragma once
// What the tests of the terminal manager's tools share: terminals brought on line behind a
// simulated Ethernet module, what the module received, the message boxes shown, a grab.

#include "core/tills_online.h"
#include "ecm_sim_module.h"
#include "platform/message_service.h"
#include "platform/service_registry.h"
#include "support/wait_until.h"
#include "ui/cell_button.h"

#include <QCoreApplication>
#include <QDir>
#include <QTableWidget>
#include <QtTest/QTest>
#include <QWidget>

namespace bv::test {

inline bool IsTillOnline(quint16 till)
{
    KDMStruct e;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    return online && online->FindOnline(till, e);
}

// Connects and registers the module, reports the terminals up and waits until they are on line.
inline bool BringOnLine(sim::EcmSimModule& module, quint16 port, std::initializer_list<quint16> tills)
{
    if (!module.Connect(port))
        return false;
    module.Register();
    for (quint16 till : tills)
        module.DeviceUp(till);
    return WaitUntil([&] {
        QCoreApplication::processEvents();
        for (quint16 till : tills)
            if (!IsTillOnline(till))
                return false;
        return true;
    });
}

// The payloads the module received for a till from frame `from` on, in order.
inline QList<QByteArray> ReceivedBy(const sim::EcmSimModule& module, int till, int from = 0)
{
    QList<QByteArray> payloads;
    for (int i = from; i < module.Frames.size(); ++i)
        if (module.Frames[i].TillID == till)
            payloads << module.Frames[i].Payload;
    return payloads;
}

// A double click on a grid cell as a mouse gives it: press, release, double click, release
// (a double click alone only presses).
inline void DoubleClickCell(QTableWidget* grid, int row, int column)
{
    QWidget* viewport = grid->viewport();
    const QPoint at = grid->visualItemRect(grid->item(row, column)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

// A click on the button of a grid cell, where the mouse would give it.
inline void ClickCellButton(QTableWidget* grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, TCellButtonDelegate::ButtonCentre(grid, row, column));
}

inline bool BoxShown(const ScriptedMessageService& boxes, const QString& text)
{
    for (const auto& b : boxes.Boxes())
        if (b.text.contains(text))
            return true;
    return false;
}

// Saves the widget's picture under BV_GRAB_DIR when it is set.
inline void GrabForm(QWidget& w, const char* name)
{
    const QString dir = qEnvironmentVariable("BV_GRAB_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
}

} // namespace bv::test
