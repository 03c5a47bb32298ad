#include "ui/translate.h"

#include "core/message_box.h"
#include "core/settings_record.h"
#include "framework/application_manager.h"
#include "framework/language.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabWidget>
#include <exception>

namespace bv {

namespace {

// The class list of the walk, matched exactly: a subclass (a label of another kind, the grid
// pack's page control) is a different class and keeps its texts.
void TranslateOne(QWidget* child)
{
    const QByteArray cls = child->metaObject()->className();
    if (cls == "QLabel") {
        auto* label = static_cast<QLabel*>(child);
        label->setText(TranslateText(label->text()));
    } else if (cls == "QGroupBox" || cls == "bv::TRadioGroup") {
        auto* box = static_cast<QGroupBox*>(child);
        box->setTitle(TranslateText(box->title()));
    } else if (cls == "QCheckBox" || cls == "QPushButton") {
        auto* button = static_cast<QAbstractButton*>(child);
        button->setText(TranslateText(button->text()));
    }
}

void Walk(QWidget* control, bool descendAll)
{
    const QObjectList children = control->children();
    for (int i = 0; i < children.size(); ++i) {
        auto* child = qobject_cast<QWidget*>(children.at(i));
        if (!child)
            continue;
        try {
            TranslateOne(child);
            const bool plainPages = QByteArray(child->metaObject()->className()) == "QTabWidget";
            if (!child->children().isEmpty() && (descendAll || !plainPages)) {
                if (plainPages) {
                    // Its sheets' captions, as the walk enters a plain page control.
                    auto* pages = static_cast<QTabWidget*>(child);
                    for (int p = 0; p < pages->count(); ++p)
                        pages->setTabText(p, TranslateText(pages->tabText(p)));
                }
                Walk(child, descendAll);
            }
        } catch (const std::exception&) {
            // One control that fails keeps its text; the others are still translated.
        }
    }
}

} // namespace

void TranslateControls(QWidget* control, bool descendAll)
{
    if (!control)
        return;
    if (IsDatabaseMode()) {
        if (AppMgr)
            AssignObjectProperties(control);
        return;
    }
    Walk(control, descendAll);
}

} // namespace bv
