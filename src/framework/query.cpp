#include "framework/query.h"

#include "framework/db_director.h"
#include "platform/exception.h"

namespace bv {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
}

qint64 TBASEField::AsLargeInt() const
{
    if (value_.typeId() == QMetaType::Double || value_.typeId() == QMetaType::Float)
        return qRound64(value_.toDouble());
    if (value_.typeId() == QMetaType::QString) {
        bool ok = false;
        const QString s = value_.toString().trimmed();
        const qint64 v = s.toLongLong(&ok);
        return ok ? v : qRound64(s.toDouble());
    }
    return value_.toLongLong();
}

double TBASEField::AsFloat() const { return value_.toDouble(); }

QString TBASEField::AsString() const
{
    if (value_.typeId() == QMetaType::QDateTime)
        return value_.toDateTime().toString(kDateFormat);
    return value_.toString();
}

QDateTime TBASEField::AsDateTime() const
{
    if (value_.isNull())
        return {};
    if (value_.typeId() == QMetaType::QDateTime)
        return value_.toDateTime();
    if (value_.typeId() == QMetaType::QDate)
        return value_.toDate().startOfDay();
    const QString s = value_.toString().trimmed();
    if (s.isEmpty() || s == "0")
        return {};
    QDateTime dt = QDateTime::fromString(s, kDateFormat);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid())
        dt = QDate::fromString(s, Qt::ISODate).startOfDay();
    return dt;
}

bool TBASEField::AsBoolean() const
{
    switch (value_.typeId()) {
    case QMetaType::Bool:
        return value_.toBool();
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double:
        return value_.toDouble() != 0;
    default: {
        const QString s = value_.toString();
        return !s.isEmpty() && QStringLiteral("1TYty").contains(s[0]);
    }
    }
}

QByteArray TBASEField::AsBytes() const { return value_.toByteArray(); }

TBASEQuery::TBASEQuery(TDatabaseDirector& director, QString label) : director_(director), label_(std::move(label)) {}

TBASEQuery::~TBASEQuery() { director_.ForgetQuery(label_); }

void TBASEQuery::SetText(const QString& text)
{
    sql_ = text.split('\n');
}

void TBASEQuery::Clear()
{
    sql_.clear();
    params_.clear();
    CloseRows();
    state_ = qsPending;
}

TBASEQuery& TBASEQuery::Bind(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        params_ << (value.toDateTime().isValid() ? QVariant(value.toDateTime().toString(kDateFormat))
                                                 : QVariant(QMetaType(QMetaType::QString)));
    else if (value.typeId() == QMetaType::Bool)
        params_ << QVariant(QString(value.toBool() ? "Y" : "N"));
    else
        params_ << value;
    return *this;
}

void TBASEQuery::CloseRows()
{
    active_ = false;
    names_.clear();
    index_.clear();
    rows_.clear();
    row_ = 0;
    rowsAffected_ = -1;
    errorText_.clear();
}

bool TBASEQuery::HasField(const QString& name) const { return index_.contains(name.toLower()); }

TBASEField TBASEQuery::FieldByName(const QString& name) const
{
    // "[Column]" names the column Column.
    const bool bracketed = name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'));
    const auto it = index_.constFind((bracketed ? name.mid(1, name.size() - 2) : name).toLower());
    if (it == index_.constEnd())
        throw Exception(QStringLiteral("%1: Field '%2' not found").arg(label_, name));
    return Field(*it);
}

TBASEField TBASEQuery::Field(int index) const
{
    if (row_ >= rows_.size())
        throw Exception(QStringLiteral("%1: no current row").arg(label_));
    return TBASEField(rows_[row_].value(index));
}

} // namespace bv
