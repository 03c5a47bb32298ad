#include "downloads/update_grid_models.h"

#include "downloads/terminal_type_names.h"
#include "platform/text8.h"

namespace bv {

QStringList DefaultUpdateKindCaptions()
{
    return {QStringLiteral("Full update"),   QStringLiteral("Clear pending"), QStringLiteral("Priority Send"),
            QStringLiteral("Request information"), QStringLiteral("Terminal prompt"),
            QStringLiteral("Time synchronization"), QStringLiteral("Terminal"), QStringLiteral("Location"),
            QStringLiteral("Keypad"), QStringLiteral("Stock"), QStringLiteral("Category"), QStringLiteral("Clerk"),
            QStringLiteral("System"), QStringLiteral("Tax"), QStringLiteral("Member"), QStringLiteral("Calibration"),
            QStringLiteral("Dequeue msgs"), QStringLiteral("Wristband"), QStringLiteral("Suite names")};
}

QString UpdateKindText(quint32 kinds, const QStringList& captions)
{
    if ((kinds & ((1u << 19) - 1)) == 0)
        return QStringLiteral(" <None>");
    QStringList parts;
    auto add = [&](int bit) {
        if (bit < captions.size() && !captions[bit].isEmpty())
            parts << captions[bit];
    };
    if (kinds & 1u) {
        if (kinds & (1u << 2))
            add(2);
        add(0);
        for (int bit : {1, 15, 16})
            if (kinds & (1u << bit))
                add(bit);
    } else {
        for (int bit = 1; bit <= 18; ++bit)
            if (kinds & (1u << bit))
                add(bit);
    }
    return parts.join(QStringLiteral(", "));
}

TUpdateGridModel::TUpdateGridModel(Grid grid, std::vector<UpdateData>* rows, QStringList columns, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(rows), columns_(std::move(columns))
{
}

int TUpdateGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !rows_ ? 0 : int(rows_->size());
}

int TUpdateGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TUpdateGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant TUpdateGridModel::Value(int row, const QString& field) const
{
    if (!rows_ || row < 0 || row >= int(rows_->size()))
        return {};
    const UpdateData& r = (*rows_)[size_t(row)];
    static const char* const prefixes[] = {"ggTill_", "ggHypercomm_", "ggAllOstrelTills_", "ggFM_", "ggBoot_"};
    const QString prefix = QLatin1String(prefixes[int(grid_)]);
    if (!field.startsWith(prefix))
        return grid_ == Grid::Till ? QVariant(0) : QVariant();
    const QString name = field.mid(prefix.size());
    if (grid_ == Grid::Boot) {
        if (name == QLatin1String("Time"))
            return r.BootTime;
        if (name == QLatin1String("Name"))
            return r.BootTerminal ? ReadField(r.BootTerminal->Name) : QStringLiteral("Unknown");
        if (name == QLatin1String("Clerk"))
            return r.ClerkName;
        if (name == QLatin1String("LastSaleId"))
            return QString::number(r.LastSaleId);
        if (name == QLatin1String("ResetType"))
            return r.ResetType != 0 ? QStringLiteral("Backoffice") : QStringLiteral("Terminal");
        return {};
    }
    // Columns every grid but the boot log shares.
    if (name == QLatin1String("ID"))
        return r.TillNumber;
    if (name == QLatin1String("Online"))
        return r.Online != 0 ? QStringLiteral("Online") : QStringLiteral("Offline");
    if (name == QLatin1String("Name"))
        return r.Name;
    if (name == QLatin1String("Location"))
        return r.Location;
    if (name == QLatin1String("Organisation"))
        return r.Organisation;
    if (name == QLatin1String("Department"))
        return r.Department;
    switch (grid_) {
    case Grid::Till:
        if (name == QLatin1String("Snoop"))
            return r.Snoop != 0;
        if (name == QLatin1String("Type"))
            return TerminalTypeName(r.TerminalType);
        if (name == QLatin1String("LocationLabel"))
            return r.Location;
        if (name == QLatin1String("Keypad") || name == QLatin1String("KeypadLabel"))
            return r.Keypad;
        if (name == QLatin1String("Updates"))
            return UpdateKindText(r.UpdateKinds, Captions);
        return 0;
    case Grid::Hypercomm:
        if (name == QLatin1String("File"))
            return r.File;
        return {};
    case Grid::AllOstrelTills:
        if (name == QLatin1String("UpgradeCode"))
            return r.UpgradeCode;
        if (name == QLatin1String("ResetCode"))
            return r.ResetCode;
        if (name == QLatin1String("Version"))
            return r.FirmwareVersion;
        if (name == QLatin1String("RAMFile"))
            return r.File;
        if (name == QLatin1String("RAMExt"))
            return r.DefaultExtension;
        if (name == QLatin1String("TermType"))
            return TerminalTypeName(r.TerminalType);
        return {};
    case Grid::FM:
        if (name == QLatin1String("Update"))
            return r.PendingUpdate;
        if (name == QLatin1String("RAMVersion"))
            return r.RAMVersion;
        if (name == QLatin1String("Version"))
            return r.FirmwareVersion;
        return {};
    case Grid::Boot:
        break;
    }
    return {};
}

QVariant TUpdateGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    const QString& field = columns_[index.column()];
    if (grid_ == Grid::Till && field == QLatin1String("ggTill_Snoop")) {
        const QVariant v = Value(index.row(), field);
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return role == Qt::EditRole ? v : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return Value(index.row(), field);
}

bool TUpdateGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (grid_ != Grid::Till || !rows_ || !index.isValid() || index.row() >= int(rows_->size()) ||
        index.column() >= columns_.size() || columns_[index.column()] != QLatin1String("ggTill_Snoop"))
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    const bool on = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool();
    UpdateData& r = (*rows_)[size_t(index.row())];
    if (on != (r.Snoop != 0)) {
        r.Changed |= 1;
        r.Snoop = on ? 1 : 0;
        emit dataChanged(index, index);
    }
    return true;
}

Qt::ItemFlags TUpdateGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (grid_ == Grid::Till && index.isValid() && index.column() < columns_.size() &&
        columns_[index.column()] == QLatin1String("ggTill_Snoop"))
        f |= Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
    return f;
}

void TUpdateGridModel::Reload()
{
    beginResetModel();
    endResetModel();
}

} // namespace bv
