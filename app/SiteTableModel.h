#pragma once
// The table of a site's panels (表格2) as a model over the site value: one row
// per planned panel, columns 名称, 总线, 地址, 按键模式, 学习条数, 写入, 核对
// (what the last read-back said), 总线检查 (the last check of the bus), 调试
// (the last commissioning pass) and 按键测试 (the walk test's ticks).
// 名称, 总线 and 地址 are edited in place and written into the value at once.

#include <QAbstractTableModel>

#include <functional>
#include <optional>

#include "Site.h"

class SiteTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        BusColumn,
        AddressColumn,
        KeyModeColumn,
        RowCountColumn,
        WrittenColumn,
        ReadBackColumn,
        CheckColumn,
        CommissionColumn,  // how the last commissioning pass ended
        WalkColumn,        // rows a walk test confirmed of the rows with data
        ColumnCount
    };

    // site outlives the model.
    SiteTableModel(site::Site& site, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The whole site was replaced or changed.
    void refresh();
    // One panel's values changed.
    void refreshPanel(int row);
    // The panel shown on the learning page, marked in the table.
    void setEditedPanel(std::optional<int> row);
    // Edits in place are refused while a command runs.
    void setEditable(bool editable);

signals:
    // A panel's 名称, 总线 or 地址 was edited in place.
    void panelEdited(int row);

private:
    QString cellText(const site::PlannedPanel& panel, int column) const;
    QString toolTip(const site::PlannedPanel& panel, int column) const;

    site::Site& site_;
    std::optional<int> edited_;
    bool editable_ = true;
};
