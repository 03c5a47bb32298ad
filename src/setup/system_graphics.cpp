// The graphics page's file box and preview beside the list of graphics.

#include "setup/frm_system.h"

#include "core/record_layouts.h"
#include "platform/text8.h"
#include "setup/system_lists.h"
#include "ui/grid_director.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bv {

void TfrmSystem::BuildGraphicsPanel(QWidget* sheet)
{
    auto* box = new QGroupBox(QStringLiteral("Image"), sheet);
    Panel60 = box;
    box->setObjectName(QStringLiteral("Panel60"));
    auto* layout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Filename"), box));
    edtVGFile = new QComboBox(box);
    edtVGFile->setObjectName(QStringLiteral("edtVGFile"));
    edtVGFile->setEditable(true);
    edtVGFile->setInsertPolicy(QComboBox::NoInsert);
    row->addWidget(edtVGFile, 1);
    btnVGFile = new QPushButton(QStringLiteral("..."), box);
    btnVGFile->setObjectName(QStringLiteral("btnVGFile"));
    row->addWidget(btnVGFile);
    layout->addLayout(row);
    VGimgChar = new QLabel(box);
    VGimgChar->setObjectName(QStringLiteral("VGimgChar"));
    VGimgChar->setMinimumSize(120, 90);
    VGimgChar->setAlignment(Qt::AlignCenter);
    layout->addWidget(VGimgChar, 1);
    sheet->layout()->addWidget(box);
    box->setEnabled(false);
    // A typed name counts once it is finished; a name from the history at once.
    connect(edtVGFile->lineEdit(), &QLineEdit::editingFinished, this, [this] { edtVGFilePropertiesChange(); });
    connect(edtVGFile, &QComboBox::activated, this, [this] { edtVGFilePropertiesChange(); });
    connect(btnVGFile, &QPushButton::clicked, this, [this] { edtVGFileClick(); });
}

void TfrmSystem::ConnectGraphicsList()
{
    TSystemList* list = List(QStringLiteral("ggVG"));
    if (!list)
        return;
    connect(list->Director().GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { LoadVGData(reinterpret_cast<GraphicStruct*>(List(QStringLiteral("ggVG"))->Focused())); });
    LoadVGData(reinterpret_cast<GraphicStruct*>(list->Focused()));
}

void TfrmSystem::LoadVGData(GraphicStruct* record)
{
    if (!Panel60)
        return;
    Panel60->setEnabled(record != nullptr && !viewOnly_);
    VGimgChar->clear();
    if (!record) {
        VGimgChar->hide();
        return;
    }
    const QString path = ReadField(record->Path);
    {
        const QSignalBlocker block(edtVGFile);
        if (!path.isEmpty() && edtVGFile->findText(path) < 0)
            edtVGFile->addItem(path);
        edtVGFile->setEditText(path);
    }
    QImage picture;
    if (!path.isEmpty() && QFileInfo(path).isFile() && picture.load(path)) {
        VGimgChar->setPixmap(QPixmap::fromImage(picture).scaled(VGimgChar->size(), Qt::KeepAspectRatio));
        VGimgChar->show();
    } else {
        VGimgChar->hide(); // missing or unreadable: no preview, the name stays
    }
}

void TfrmSystem::edtVGFilePropertiesChange()
{
    TSystemList* list = List(QStringLiteral("ggVG"));
    auto* record = list ? reinterpret_cast<GraphicStruct*>(list->Focused()) : nullptr;
    if (!record || viewOnly_)
        return;
    const QString text = edtVGFile->currentText().left(int(sizeof record->Path) - 1);
    if (text != ReadField(record->Path)) {
        record->Changed = 2;
        graphics_ = true;
        WriteField(record->Path, text);
    }
    LoadVGData(record);
}

bool TfrmSystem::ChooseGraphicFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    f.close();
    {
        const QSignalBlocker block(edtVGFile);
        if (edtVGFile->findText(path) < 0)
            edtVGFile->addItem(path);
        edtVGFile->setEditText(path);
    }
    edtVGFilePropertiesChange();
    return true;
}

void TfrmSystem::edtVGFileClick()
{
    QStringList filters{QStringLiteral("GIF file (*.gif)")};
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    filters << QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), edtVGFile->currentText(), filters.join(QStringLiteral(";;")));
    if (!chosen.isEmpty())
        ChooseGraphicFile(chosen);
}

} // namespace bv
