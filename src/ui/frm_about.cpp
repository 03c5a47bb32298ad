#include "ui/frm_about.h"

#include "core/message_box.h"
#include "core/program_context.h"
#include "core/settings_record.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv {

namespace {

QPixmap AboutPicture(const QSize& size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    g.setColorAt(1, QColor(0x6f, 0x9c, 0xd4));
    p.fillRect(picture.rect(), g);
    QFont f = p.font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(16, 12, size.width() - 32, 48), Qt::AlignLeft | Qt::AlignVCenter, DataFileStem());
    return picture;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(360, 260);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 360, 220);
    Image1->setPixmap(AboutPicture(Image1->size()));

    auto* lines = new QVBoxLayout(Image1);
    lines->setContentsMargins(18, 70, 18, 10);
    auto line = [&](const char* name) {
        auto* l = new QLabel(Image1);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: white;"));
        lines->addWidget(l);
        return l;
    };
    Label3 = line("Label3");
    Label4 = line("Label4");
    Label2 = line("Label2");
    Label6 = line("Label6");
    auto* site = line("Label1");
    site->setText(QStringLiteral("Site server and back office"));
    lines->addStretch(1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 220, 360, 40);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    SpeedButton1 = new QPushButton(QStringLiteral("OK"), Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 8, 75, 25);
    SpeedButton1->setDefault(true);
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::accept);
    SpeedButton1->setText(TranslateText(SpeedButton1->text()));
    FormCreate();
}

void TfrmAbout::FormCreate()
{
    setWindowTitle(QStringLiteral("About"));
    const bool database = IsDatabaseMode();
    Label3->setText(DataFileStem() + QStringLiteral(" v") + ProgramVersionText() +
                    (database ? QStringLiteral(".150") : QString()));
    Label4->setText(TranslateText(QStringLiteral("Ethernet")) + QStringLiteral(" v") + QStringLiteral("2.00"));
    Label2->setText(QString::asprintf("Release date %02i/%04i", 12, 2007));
    Label6->setText(QStringLiteral("VemraMemoryManager_1_5_0_150.dll"));
    Label6->setVisible(database);
}

} // namespace bv
