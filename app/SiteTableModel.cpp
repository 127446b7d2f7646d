/*
 * Shows the site's panels as table rows straight from the site value the page owns, so every cell
 * text is worked out on each request and nothing is cached. Display and edit roles share the cell
 * text, and tool tips add the times and details held in the records. The edited panel's row gets a
 * yellow background, and the check result is green when it matches and red otherwise. Edits in
 * place are written into the panel at once and announced through panelEdited after dataChanged.
 * The page must call refresh when panels are added or removed, and refreshPanel or setEditedPanel
 * when one changes.
 */
#include "SiteTableModel.h"

#include <QBrush>
#include <QColor>

#include "BusCheck.h"
#include "GbkCodec.h"
#include "SiteKeys.h"

namespace {

using site::RecordField;

const QColor kEditedRow(255, 248, 200);
const QColor kDiffers(200, 0, 0);
const QColor kAsPlanned(0, 120, 0);

// The chosen setting's key entry is found through its member pointer, so that setting's form
// decides how its value, or its absence, becomes text.
QString settingText(const site::PlannedPanel& panel,
                    std::optional<int> panel::PanelSettings::*member) {
    const auto& k = site::keys::settingKey(member);
    return Gbk::toQString(site::keys::settingText(k.form, panel.config.settings.*member));
}

// Two texts of the record side by side, where they hold anything.
QString joined(const site::Record& record, RecordField a, RecordField b) {
    // Trimming drops the separator when one side is empty: "12" and an empty mode give "12", and
    // two empty fields give an empty cell.
    return QStringLiteral("%1 %2").arg(Gbk::toQString(record[a]), Gbk::toQString(record[b])).trimmed();
}

}  // namespace

SiteTableModel::SiteTableModel(site::Site& site, QObject* parent)
    : QAbstractTableModel(parent), site_(site) {}

int SiteTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(site_.panels.size());
}

int SiteTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString SiteTableModel::cellText(const site::PlannedPanel& panel, int column) const {
    const site::Record& record = panel.record;
    switch (column) {
        case NameColumn:
            return Gbk::toQString(panel.name);
        case BusColumn:
            return Gbk::toQString(panel.bus);
        case AddressColumn:
            return settingText(panel, &panel::PanelSettings::address);
        case KeyModeColumn:
            return settingText(panel, &panel::PanelSettings::keyMode);
        case RowCountColumn:
            return QString::number(site::learningRowCount(panel.config));
        case WrittenColumn:
            return Gbk::toQString(record[RecordField::WrittenAt]);
        case ReadBackColumn:
            return joined(record, RecordField::ReadBackAddress, RecordField::ReadBackMode);
        case CheckColumn: {
            // Where the bus differs, what it said beside it: both modes, or
            // both addresses, are then on the row.
            const std::string& result = record[RecordField::CheckResult];
            const QString text = Gbk::toQString(result);
            // Results are told apart by the texts resultText gives for each result, compared with
            // the text stored in the record.
            if (result == site::resultText(site::CheckResult::ModeDiffers))
                return QStringLiteral("%1：%2").arg(text, Gbk::toQString(record[RecordField::CheckMode]));
            if (result == site::resultText(site::CheckResult::AddressDiffers))
                return QStringLiteral("%1：%2").arg(text, Gbk::toQString(record[RecordField::CheckAddress]));
            return text;
        }
        case CommissionColumn:
            return Gbk::toQString(record[RecordField::CommissionResult]);
        case WalkColumn:
            return Gbk::toQString(record[RecordField::WalkTicks]);
    }
    // A column outside the enum gives an empty cell.
    return {};
}

QString SiteTableModel::toolTip(const site::PlannedPanel& panel, int column) const {
    const site::Record& record = panel.record;
    // Each tool tip appears only once the record holds its time; columns without one give an empty
    // text, which data turns into no tip at all.
    if (column == ReadBackColumn && !record[RecordField::ReadBackAt].empty())
        return QStringLiteral("回读时间：%1").arg(Gbk::toQString(record[RecordField::ReadBackAt]));
    if (column == CommissionColumn && !record[RecordField::CommissionedAt].empty()) {
        const QString step = Gbk::toQString(record[RecordField::FailedStep]);
        return QStringLiteral("调试时间：%1")
                   .arg(Gbk::toQString(record[RecordField::CommissionedAt])) +
               (step.isEmpty() ? QString() : QStringLiteral("\n%1").arg(step));
    }
    if (column == WalkColumn && !record[RecordField::WalkedAt].empty()) {
        return QStringLiteral("按键测试时间：%1\n确认行：%2")
            .arg(Gbk::toQString(record[RecordField::WalkedAt]),
                 Gbk::toQString(record[RecordField::WalkRows]));
    }
    if (column != CheckColumn || record[RecordField::CheckedAt].empty()) return {};
    return QStringLiteral("核对时间：%1\n总线应答：%2 %3")
        .arg(Gbk::toQString(record[RecordField::CheckedAt]), Gbk::toQString(record[RecordField::CheckAddress]),
             Gbk::toQString(record[RecordField::CheckMode]));
}

QVariant SiteTableModel::data(const QModelIndex& index, int role) const {
    // Rows at or past the panel count give an empty value instead of reading past the end of the
    // vector.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const site::PlannedPanel& panel = site_.panels[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cellText(panel, index.column());
        case Qt::ToolTipRole: {
            const QString tip = toolTip(panel, index.column());
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        case Qt::BackgroundRole:
            // Only the edited panel's row is highlighted, across all its columns.
            if (edited_ == index.row()) return QBrush(kEditedRow);
            return {};
        case Qt::ForegroundRole: {
            const std::string& result = panel.record[RecordField::CheckResult];
            // Only the check column is coloured, and only once a result is stored; any result
            // other than Ok shows red.
            if (index.column() != CheckColumn || result.empty()) return {};
            return QBrush(result == site::resultText(site::CheckResult::Ok) ? kAsPlanned
                                                                            : kDiffers);
        }
        default:
            return {};
    }
}

QVariant SiteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const QStringList headings{"名称", "总线", "地址",     "按键模式", "学习条数",
                                      "写入", "核对", "总线检查", "调试",     "按键测试"};
    if (role != Qt::DisplayRole) return {};
    // Row headings count from 1, so row 0 shows 1.
    if (orientation == Qt::Vertical) return section + 1;
    // value() gives an empty text for a section past the ten headings.
    return headings.value(section);
}

Qt::ItemFlags SiteTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int column = index.column();
    // Only name, bus and address accept edits, and none of them while editing is switched off.
    if (editable_ && (column == NameColumn || column == BusColumn || column == AddressColumn))
        f |= Qt::ItemIsEditable;
    return f;
}

bool SiteTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only edit-role writes into existing rows are taken.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
    site::PlannedPanel& panel = site_.panels[static_cast<std::size_t>(index.row())];
    // Spaces around the text are dropped before it is stored or parsed.
    const QString text = value.toString().trimmed();
    switch (index.column()) {
        case NameColumn:
            panel.name = Gbk::fromQString(text);
            break;
        case BusColumn:
            panel.bus = Gbk::fromQString(text);
            break;
        case AddressColumn: {
            // An empty address clears the setting instead of failing to parse.
            if (text.isEmpty()) {
                panel.config.settings.address.reset();
                break;
            }
            const auto parsed =
                site::keys::parseSetting(site::keys::Form::Address, text.toStdString());
            // Text the address form cannot parse is refused: false leaves the panel unchanged and
            // sends no signal.
            if (!parsed.value) return false;
            panel.config.settings.address = parsed.value;
            break;
        }
        default:
            return false;
    }
    // The cell is repainted first, and panelEdited then lets the page react to the changed site.
    emit dataChanged(index, index);
    emit panelEdited(index.row());
    return true;
}

void SiteTableModel::refresh() {
    // A reset with nothing between begin and end makes views re-read the row count and every cell
    // from the site.
    beginResetModel();
    endResetModel();
}

void SiteTableModel::refreshPanel(int row) {
    // Rows outside the table are ignored, so an out-of-range row number does nothing.
    if (row < 0 || row >= rowCount()) return;
    emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
}

void SiteTableModel::setEditedPanel(std::optional<int> row) {
    const std::optional<int> before = edited_;
    edited_ = row;
    // Both the row that loses the mark and the one that gains it are repainted; either may be
    // absent.
    if (before) refreshPanel(*before);
    if (row) refreshPanel(*row);
}

void SiteTableModel::setEditable(bool editable) { editable_ = editable; }
