#pragma once
// Which planned panel and learning row a frame on the bus comes from. A panel
// whose key is pressed sends the data of its rows of that key and action, one
// row's data after another with the multi-data interval between them, so a
// frame whose bytes equal a row's data (the bytes the write sends for it) is
// that row's. Several rows of a site may carry the same data: each is named.
// No bus, no window: the bus log and the key walk test ask the same thing.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HexCodec.h"
#include "Site.h"

namespace site {

struct CarriedRow {
    std::size_t panel = 0;  // index into the site's panels
    int row = 0;            // 1..48
    int key = 0;            // 1..4
    int action = 0;         // 0..4: 关, 开, 单击, 双击, 长按
    bool operator==(const CarriedRow& other) const {
        return panel == other.panel && row == other.row && key == other.key &&
               action == other.action;
    }
};

// The bytes a row carries: what the write sends as its data and the panel
// keeps; none for a row the write would not send or one without data. The
// bus log's lookup and the key walk test's matcher both start from it.
protocol::Bytes carriedData(int row, const panel::LearningRow& values);

// Every row of the site that carries exactly these bytes, in file order;
// none for bytes no row carries (and for no bytes). Rows the write would not
// send carry nothing.
std::vector<CarriedRow> rowsCarrying(const Site& site, const protocol::Bytes& frame);

// The rows in words (GBK), each as the site's own lines name a panel, with its
// planned address where it has one: "[面板3]「3层 302 门口」 地址05 行07 按键2
// 单击"; several are separated by "；"; empty for none.
std::string carriedMeaning(const Site& site, const std::vector<CarriedRow>& rows);

// The same for a stream of frames: the site's data looked up once. The index
// keeps its own copy of what it says, so it outlives changes to the site.
class CarriedRowIndex {
public:
    explicit CarriedRowIndex(const Site& site);

    const std::vector<CarriedRow>& rowsCarrying(const protocol::Bytes& frame) const;
    // carriedMeaning() of those rows.
    const std::string& meaning(const protocol::Bytes& frame) const;
    bool empty() const { return byData_.empty(); }

private:
    struct Carried {
        std::vector<CarriedRow> rows;
        std::string meaning;
    };
    const Carried* find(const protocol::Bytes& frame) const;

    std::map<protocol::Bytes, Carried> byData_;
};

// What a received frame means while the site is open: the rows that carry
// it, else the panel's reply in words ("面板 01 固定AB码"), else nothing. It
// keeps its own copy of the site's words.
std::function<std::string(const protocol::Bytes&)> receivedMeaning(const Site& site);

}  // namespace site
