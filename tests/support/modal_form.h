#pragma once
// Drives a modal form the program opens: `open` starts it (a menu item, a command), `drive`
// runs on it once it is the active modal widget, and a form still shown is then cancelled.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace bv::test {

template <class Form>
bool DriveModalForm(const std::function<void(Form&)>& drive, const std::function<void()>& open)
{
    bool driven = false;
    QTimer::singleShot(50, [&] {
        auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        EXPECT_NE(form, nullptr);
        if (form) {
            drive(*form);
            driven = true;
            if (form->isVisible())
                form->reject();
        }
    });
    open();
    return driven;
}

} // namespace bv::test
