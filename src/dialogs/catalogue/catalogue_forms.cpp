#include "dialogs/catalogue/catalogue_forms.h"

#include <QHBoxLayout>

namespace bv::catalogue {

QWidget* WizardPage(const char* name, const QString& title, const QString& subtitle)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* box = new QVBoxLayout(page);
    auto* heading = new QLabel(QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b><br>") + subtitle.toHtmlEscaped(), page);
    heading->setObjectName(QStringLiteral("lblHeader"));
    box->addWidget(heading);
    return page;
}

QVBoxLayout* PageBox(QWidget* page) { return static_cast<QVBoxLayout*>(page->layout()); }

void TWizardButtons::AddTo(QWidget* form, QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnBack = Button(form, "btnBack", QStringLiteral("< &Back"));
    btnNext = Button(form, "btnNext", QStringLiteral("&Next >"));
    btnFinish = Button(form, "btnFinish", QStringLiteral("&Finish"));
    btnCancel = Button(form, "btnCancel", QStringLiteral("Cancel"));
    for (QPushButton* b : {btnBack, btnNext, btnFinish, btnCancel})
        row->addWidget(b);
    box->addLayout(row);
}

void CheckAll(QListWidget* list, bool checked, bool enabledOnly)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (enabledOnly && !(item->flags() & Qt::ItemIsEnabled))
            continue;
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<int> CheckedIDs(const QListWidget* list)
{
    std::vector<int> ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ids.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

} // namespace bv::catalogue
