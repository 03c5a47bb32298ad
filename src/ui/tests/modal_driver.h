#pragma once
// Drives the modal forms of a test as they come up: each step runs on the active modal form and
// returns false to wait for the next one. Also saves a picture of a form under /tmp for a look.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <vector>

namespace bv::test {

using ModalStep = std::function<bool(QWidget*)>;

inline void DriveModals(std::vector<ModalStep> steps)
{
    auto pending = std::make_shared<std::vector<ModalStep>>(std::move(steps));
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [pending, timer] {
        if (pending->empty()) {
            timer->deleteLater();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        const ModalStep step = pending->front();
        if (step(modal))
            pending->erase(pending->begin());
    });
    timer->start();
}

inline void TypeInto(QLineEdit* e, const QString& text)
{
    e->clear();
    QTest::keyClicks(e, text);
}

inline void GrabForm(QWidget* form, const QString& name)
{
    form->grab().save(QDir::temp().filePath(QStringLiteral("bv_ui2_") + name + QStringLiteral(".png")));
}

} // namespace bv::test
