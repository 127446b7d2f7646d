/*
 * Keeps the port boxes and the six settings lists in step with fields of a panel configuration
 * value. The bind functions copy what each control shows into its field once, then connect its
 * change signal so that every edit rewrites the field. The show functions push a value into the
 * controls, and the bound fields follow. A list maps its current index to a setting either
 * directly or through a table (baud rates, key counts), and index -1 (no selection) maps to no
 * value.
 */
#include "PanelBinding.h"

#include <QComboBox>
#include <QLineEdit>

#include <optional>

#include "GbkCodec.h"

namespace PanelBinding {

namespace {

using Setting = std::optional<int>;

// The value that a list's item stands for: its index, or an entry of a table
// in the list's order.
Setting itemValue(int index) { return index < 0 ? Setting() : Setting(index); }

// An index outside the table, including -1, gives no value; otherwise the entry, so index 2 of a
// three-entry table gives its last entry.
template <std::size_t N>
Setting tableValue(const std::array<int, N>& table, int index) {
    if (index < 0 || index >= static_cast<int>(N)) return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

template <class ToValue>
void bindList(QComboBox* list, Setting& setting, ToValue toValue) {
    if (!list) return;
    setting = toValue(list->currentIndex());
    // The lambda keeps a reference to setting, so the setting must outlive the list; a null list
    // leaves setting untouched and unbound.
    QObject::connect(list, &QComboBox::currentIndexChanged,
                     [&setting, toValue](int index) { setting = toValue(index); });
}

// The list's item for a value: its index, or its place in the table.
int itemOf(const Setting& value, int items) {
    // With 5 items, value 3 selects item 3; value 7, a negative value or no value gives -1, which
    // clears the selection.
    return value && *value >= 0 && *value < items ? *value : -1;
}

template <std::size_t N>
int tableItem(const std::array<int, N>& table, const Setting& value) {
    // An empty optional never equals an entry, so no value gives -1; the first matching entry
    // wins.
    for (std::size_t i = 0; i < N; ++i) {
        if (value == table[i]) return static_cast<int>(i);
    }
    return -1;
}

void select(QComboBox* list, int item) {
    if (list) list->setCurrentIndex(item);
}

}  // namespace

void bindPortTexts(QLineEdit& portBox, QLineEdit& baudBox, panel::PortTexts& texts) {
    texts = {Gbk::fromQString(portBox.text()), Gbk::fromQString(baudBox.text())};
    QObject::connect(&portBox, &QLineEdit::textChanged,
                     [&texts](const QString& text) { texts.portNumber = Gbk::fromQString(text); });
    QObject::connect(&baudBox, &QLineEdit::textChanged,
                     [&texts](const QString& text) { texts.baudRate = Gbk::fromQString(text); });
}

void showPortTexts(QLineEdit& portBox, QLineEdit& baudBox, panel::PortTexts& texts,
                   const panel::PortTexts& shown) {
    // A changed text fires textChanged, which the bound lambdas also write into texts.
    portBox.setText(Gbk::toQString(shown.portNumber));
    baudBox.setText(Gbk::toQString(shown.baudRate));
    // A text the box already showed sends no change.
    texts = {Gbk::fromQString(portBox.text()), Gbk::fromQString(baudBox.text())};
}

void bindSettings(const PanelSettingsLists& lists, panel::PanelSettings& settings) {
    bindList(lists.keyMode, settings.keyMode, itemValue);
    bindList(lists.address, settings.address, itemValue);
    bindList(lists.baudRate, settings.baudRate,
             [](int index) { return tableValue(panel::kPanelBaudRates, index); });
    bindList(lists.doubleClick, settings.doubleClick, itemValue);
    bindList(lists.dataInterval, settings.dataInterval, itemValue);
    bindList(lists.keyCount, settings.keyCount,
             [](int index) { return tableValue(panel::kPanelKeyCounts, index); });
}

void showSettings(const PanelSettingsLists& lists, const panel::PanelSettings& shown) {
    const auto count = [](const QComboBox* list) { return list ? list->count() : 0; };
    // Selecting fires currentIndexChanged on a change, so a bound setting then takes what the list
    // shows, e.g. an address the list does not offer becomes no value.
    select(lists.keyMode, itemOf(shown.keyMode, count(lists.keyMode)));
    select(lists.address, itemOf(shown.address, count(lists.address)));
    // Baud rate and key count are matched by value in their tables, not used as indexes.
    select(lists.baudRate, tableItem(panel::kPanelBaudRates, shown.baudRate));
    select(lists.doubleClick, itemOf(shown.doubleClick, count(lists.doubleClick)));
    select(lists.dataInterval, itemOf(shown.dataInterval, count(lists.dataInterval)));
    select(lists.keyCount, tableItem(panel::kPanelKeyCounts, shown.keyCount));
}

}  // namespace PanelBinding
