#include "core/SoftTreeNode.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

#include "platform/Database.h"
#include "platform/Error.h"

namespace core {

namespace {

constexpr const char* kLoadTypesQuery = "SELECT * FROM SoftType ORDER BY TypeID DESC";
// The order of the index on SoftChildID, spelled out; only what a soft node
// shows is read.
constexpr const char* kSoftsOfTypeQuery =
    "SELECT SoftID, SoftName FROM SoftDetail WHERE SoftChildID = ? ORDER BY SoftID";
// Every soft in one pass over the table, in key order: the order in which
// the query of one type returns its softs (the order of its index). A row
// whose SoftChildID is no whole number matches no type's query and is left
// out here too.
constexpr const char* kAllSoftsQuery =
    "SELECT SoftID, SoftName, SoftChildID FROM SoftDetail "
    "WHERE typeof(SoftChildID) = 'integer' ORDER BY SoftID";
// The types that hold a soft the tree can show, ascending: one probe of
// the index on SoftChildID per type, far less work than reading the index
// whole.
constexpr const char* kTypesWithSoftsQuery =
    "SELECT TypeID FROM SoftType WHERE EXISTS (SELECT 1 FROM SoftDetail "
    "WHERE SoftChildID = SoftType.TypeID) ORDER BY TypeID";

// Brackets a rebuild so a view can suspend painting, also when it fails.
class UpdateScope {
public:
    explicit UpdateScope(TypeTree& tree) : tree_(tree) { tree_.BeginUpdate(); }
    ~UpdateScope() { tree_.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TypeTree& tree_;
};

platform::DataSet& requireData(const TypeTreeContext& ctx) {
    if (!ctx.data) throw platform::Error("The type tree has no query to read the catalogue.");
    return *ctx.data;
}

void appendImage(const TypeTreeContext& ctx, TypeTree::Node node, std::int64_t fatherId) {
    if (ctx.style == TreeStyle::CdBrowser) return;
    if (fatherId == 0) {
        ctx.tree.SetImageIndex(node, kImageTopType, kImageTopTypeSelected);
    } else {
        ctx.tree.SetImageIndex(node, kImageType, kImageTypeSelected);
    }
}

// The softs of every type, read once: a type's softs lie side by side, in
// the order the query of that one type returns them.
class SoftsByType {
public:
    struct Soft {
        std::int64_t softId;
        std::string name;
    };
    struct Range {
        const Soft* first;
        const Soft* last;
    };

    explicit SoftsByType(platform::DataSet& data) {
        // Read in key order, then grouped by type with a counting pass, so
        // each type keeps the key order; no lookup through the index.
        std::vector<std::int64_t> typeOf;
        std::vector<Soft> read;
        {
            data.Close();
            data.SetCommandText(kAllSoftsQuery);
            data.Open();
            platform::CloseOnExit closeScope{data};
            const int n = data.RecordCount();
            typeOf.reserve(static_cast<std::size_t>(n));
            read.reserve(static_cast<std::size_t>(n));
            for (int row = 0; row < n; ++row) {
                typeOf.push_back(data.FieldAsInteger("SoftChildID"));
                read.push_back({data.FieldAsInteger("SoftID"), data.FieldAsString("SoftName")});
                data.Next();
            }
        }
        std::vector<std::int64_t> types(typeOf);
        std::sort(types.begin(), types.end());
        types.erase(std::unique(types.begin(), types.end()), types.end());
        groups_.resize(types.size());
        std::vector<std::size_t> fill(types.size() + 1, 0);
        std::vector<std::size_t> groupOf(typeOf.size());
        for (std::size_t i = 0; i < typeOf.size(); ++i) {
            groupOf[i] = static_cast<std::size_t>(
                std::lower_bound(types.begin(), types.end(), typeOf[i]) - types.begin());
            ++fill[groupOf[i] + 1];
        }
        std::partial_sum(fill.begin(), fill.end(), fill.begin());
        for (std::size_t g = 0; g < types.size(); ++g) groups_[g] = {types[g], fill[g]};
        softs_.resize(read.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            softs_[fill[groupOf[i]]++] = std::move(read[i]);
    }

    Range of(std::int64_t typeId) const {
        const auto it =
            std::lower_bound(groups_.begin(), groups_.end(), typeId,
                             [](const Group& g, std::int64_t id) { return g.typeId < id; });
        if (it == groups_.end() || it->typeId != typeId) return {nullptr, nullptr};
        const std::size_t end = it + 1 == groups_.end() ? softs_.size() : (it + 1)->start;
        return {softs_.data() + it->start, softs_.data() + end};
    }

private:
    struct Group {
        std::int64_t typeId;
        std::size_t start;
    };
    std::vector<Soft> softs_;
    std::vector<Group> groups_;  // ascending typeId
};

// Where the load query's result holds each column of the cache; a missing
// column throws platform::DbError.
struct TypeColumns {
    explicit TypeColumns(const platform::DataSet& data)
        : id(data.FieldIndex("TypeID")),
          intro(data.FieldIndex("TypeIntro")),
          name(data.FieldIndex("TypeName")),
          father(data.FieldIndex("FatherID")) {}
    int id;
    int intro;
    int name;
    int father;
};

// The keys of the types that hold softs, ascending.
std::vector<std::int64_t> typesWithSofts(platform::DataSet& data) {
    std::vector<std::int64_t> types;
    data.Close();
    data.SetCommandText(kTypesWithSoftsQuery);
    data.Open();
    platform::CloseOnExit closeScope{data};
    const int n = data.RecordCount();
    types.reserve(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row) {
        types.push_back(data.FieldAsInteger("TypeID"));
        data.Next();
    }
    return types;
}

// Each soft was put first under its type, so they show in the reverse of
// the query's order.
void appendSofts(const TypeTreeContext& ctx, TypeTree::Node node, SoftsByType::Range softs) {
    for (const SoftsByType::Soft* soft = softs.last; soft != softs.first;) {
        --soft;
        auto record = std::make_unique<TNodeData>();
        record->SoftID = soft->softId;
        ctx.tree.AppendChild(node, soft->name, std::move(record));
    }
}

// Finds the cache entry of a TypeID. Keys are numbered from 1 by the
// database, so a table indexed by key is the common case; keys spread far
// apart are looked up in the sorted order instead.
class IdIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    IdIndex(const std::vector<std::int64_t>& ids, const std::vector<std::uint32_t>& ascending)
        : ids_(ids), ascending_(ascending) {
        const std::size_t n = ascending.size();
        if (n == 0) return;
        const std::int64_t low = ids[ascending.front()];
        const std::int64_t high = ids[ascending.back()];
        if (low >= 0 && static_cast<std::uint64_t>(high) <= 4 * std::uint64_t{n} + 1024) {
            table_.assign(static_cast<std::size_t>(high) + 1, kNone);
            for (const std::uint32_t i : ascending) {
                auto& slot = table_[static_cast<std::size_t>(ids[i])];
                if (slot == kNone) slot = i;
            }
            direct_ = true;
        }
    }

    std::uint32_t find(std::int64_t id) const {
        if (direct_) {
            return id >= 0 && static_cast<std::size_t>(id) < table_.size()
                       ? table_[static_cast<std::size_t>(id)]
                       : kNone;
        }
        const auto it =
            std::lower_bound(ascending_.begin(), ascending_.end(), id,
                             [&](std::uint32_t i, std::int64_t v) { return ids_[i] < v; });
        return it != ascending_.end() && ids_[*it] == id ? *it : kNone;
    }

private:
    const std::vector<std::int64_t>& ids_;
    const std::vector<std::uint32_t>& ascending_;
    std::vector<std::uint32_t> table_;
    bool direct_ = false;
};

// Builds the tree below parent without bracketing it. The cache is grouped
// by parent once, and the walk keeps its own stack, so the work grows
// linearly with the number of types and a deep chain cannot exhaust the
// call stack.
void buildTree(const TypeTreeContext& ctx, std::int64_t fatherId, TypeTree::Node parent) {
    const TSoftTypeNode& cache = ctx.cache;
    const std::size_t n = cache.Count();
    if (cache.TypeNames.size() != n || cache.TypeIntros.size() != n ||
        cache.FatherIDs.size() != n) {
        throw platform::Error("The type cache is damaged: its lists differ in length.");
    }
    if (n == 0) return;
    // The CD browser's softs, all read in one query before the first node;
    // for a tree that reads them itself, only which types have any.
    std::optional<SoftsByType> softs;
    std::vector<std::int64_t> deferred;
    const bool defer = ctx.style == TreeStyle::CdBrowser && ctx.tree.DefersSofts();
    if (defer) {
        deferred = typesWithSofts(requireData(ctx));
    } else if (ctx.style == TreeStyle::CdBrowser) {
        softs.emplace(requireData(ctx));
    }

    std::vector<std::int64_t> ids(n);
    std::vector<std::int64_t> fathers(n);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> textSizes(n);
    for (std::size_t i = 0; i < n; ++i) {
        ids[i] = ParseTypeKey(cache.TypeIDs[i], "TypeID");
        fathers[i] = ParseTypeKey(cache.FatherIDs[i], "FatherID");
        textSizes[i] = {static_cast<std::uint32_t>(cache.TypeNames[i].size()),
                        static_cast<std::uint32_t>(cache.TypeIntros[i].size())};
    }

    // Siblings stand in ascending TypeID order. The cache comes in descending
    // order from the load query, so reversing it is the common case.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    bool descending = true;
    for (std::size_t k = 1; k < order.size() && descending; ++k) {
        descending = ids[order[k - 1]] > ids[order[k]];
    }
    if (descending) {
        std::reverse(order.begin(), order.end());
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return ids[a] < ids[b]; });
    }

    // Each entry hangs either at the top of this build (its FatherID is
    // fatherId) or below the entry whose TypeID is its FatherID; one whose
    // parent is not in the cache is an orphan and is never shown, and so is a
    // chain of parents that runs in a circle.
    const IdIndex indexOfId(ids, order);
    constexpr std::uint32_t kNoParent = UINT32_MAX;
    constexpr std::uint32_t kTop = UINT32_MAX - 1;
    std::vector<std::uint32_t> parentOf(n, kNoParent);
    std::vector<std::uint32_t> childStart(n + 1, 0);
    std::vector<std::uint32_t> roots;
    for (std::size_t i = 0; i < n; ++i) {
        if (fathers[i] == fatherId) {
            parentOf[i] = kTop;
        } else if (const std::uint32_t p = indexOfId.find(fathers[i]); p != IdIndex::kNone) {
            parentOf[i] = p;
            ++childStart[p + 1];
        }
    }
    std::partial_sum(childStart.begin(), childStart.end(), childStart.begin());
    std::vector<std::uint32_t> children(childStart[n]);
    std::vector<std::uint32_t> fill(childStart.begin(), childStart.end() - 1);
    for (const std::uint32_t i : order) {
        const std::uint32_t p = parentOf[i];
        if (p == kTop) {
            roots.push_back(i);
        } else if (p != kNoParent) {
            children[fill[p]++] = i;
        }
    }

    // The order of the nodes: depth first, each type before its sub-types,
    // siblings in ascending key order, no deeper than kMaxTreeDepth levels.
    // Worked out on the keys alone.
    constexpr std::uint32_t kOuterParent = UINT32_MAX;
    struct Visit {
        std::uint32_t index;
        std::uint32_t parentVisit;  // position in visits, or kOuterParent
        std::uint32_t level;        // 1 at the top of this build
    };
    std::vector<Visit> visits;
    visits.reserve(n);
    {
        std::vector<Visit> stack;
        stack.reserve(roots.size());
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            stack.push_back({*it, kOuterParent, 1});
        }
        while (!stack.empty()) {
            const Visit item = stack.back();
            stack.pop_back();
            const auto position = static_cast<std::uint32_t>(visits.size());
            visits.push_back(item);
            if (item.level >= static_cast<std::uint32_t>(kMaxTreeDepth)) continue;
            const std::uint32_t i = item.index;
            for (std::uint32_t c = childStart[i + 1]; c > childStart[i]; --c) {
                stack.push_back({children[c - 1], position, item.level + 1});
            }
        }
    }

    // The records: each allocated, with room for its texts, in the order of
    // the nodes, then filled in cache order; so the cache is read front to
    // back and the records are handed to the tree in the order they lie in
    // memory, which keeps a large tree fast.
    std::vector<std::unique_ptr<TNodeData>> records(n);
    for (const Visit& visit : visits) {
        auto record = std::make_unique<TNodeData>();
        record->TypeName.reserve(textSizes[visit.index].first);
        record->TypeIntro.reserve(textSizes[visit.index].second);
        records[visit.index] = std::move(record);
    }
    for (std::size_t i = 0; i < n; ++i) {
        TNodeData* record = records[i].get();
        if (!record) continue;
        record->TypeName = cache.TypeNames[i];
        record->TypeIntro = cache.TypeIntros[i];
        record->FatherID = fathers[i];
        record->TypeID = ids[i];
        record->SoftID = 0;
    }

    std::vector<TypeTree::Node> nodes(visits.size(), nullptr);
    std::string caption;
    for (std::size_t v = 0; v < visits.size(); ++v) {
        const std::uint32_t i = visits[v].index;
        const TypeTree::Node under =
            visits[v].parentVisit == kOuterParent ? parent : nodes[visits[v].parentVisit];
        std::unique_ptr<TNodeData> record = std::move(records[i]);
        const std::int64_t father = record->FatherID;
        const std::int64_t id = record->TypeID;
        if (ctx.style == TreeStyle::CdBrowser) {
            caption.clear();
            caption.push_back('[');
            caption.append(record->TypeName);
            caption.push_back(']');
        } else {
            caption.assign(record->TypeName);
        }
        const TypeTree::Node node = ctx.tree.AppendChild(under, caption, std::move(record));
        nodes[v] = node;
        appendImage(ctx, node, father);
        // A type's softs stand above its sub-types, which come later in
        // the visit order.
        if (softs) appendSofts(ctx, node, softs->of(id));
        if (defer && std::binary_search(deferred.begin(), deferred.end(), id)) {
            ctx.tree.MarkSoftsDeferred(node);
        }
    }
}

}  // namespace

std::int64_t ParseTypeKey(const std::string& text, const char* what) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || ptr != last) {
        throw platform::DbError(std::string("The type cache holds a ") + what + " \"" + text +
                                "\", which is no whole number.");
    }
    return value;
}

void TSoftTypeNode::Clear() {
    TypeIDs.clear();
    TypeNames.clear();
    TypeIntros.clear();
    FatherIDs.clear();
    LoadedAt.reset();
}

void LoadSoftTypes(TSoftTypeNode& cache, platform::DataSet& data) {
    // Stamped before the rows are read: a change made meanwhile gives a
    // later stamp, so the next refresh reads the rows again.
    cache.LoadedAt.reset();
    const platform::ContentStamp stamp = data.GetConnection().CurrentStamp();
    data.Close();
    data.SetCommandText(kLoadTypesQuery);
    data.Open();
    platform::CloseOnExit closeScope{data};
    const auto n = static_cast<std::size_t>(data.RecordCount());
    // The lists are refilled in place, so a reload reuses the texts' memory;
    // a read that fails leaves the rows read before it.
    std::size_t row = 0;
    const auto keepRows = [&cache](std::size_t rows) {
        cache.TypeIDs.resize(rows);
        cache.TypeNames.resize(rows);
        cache.TypeIntros.resize(rows);
        cache.FatherIDs.resize(rows);
    };
    keepRows(n);
    try {
        // A missing column fails on the first row, as a read by name does.
        const std::optional<TypeColumns> column =
            n > 0 ? std::optional<TypeColumns>(std::in_place, data) : std::nullopt;
        for (; row < n; ++row) {
            cache.TypeIDs[row].assign(std::to_string(data.FieldAsIntegerAt(column->id)));
            data.FieldAsStringAt(column->intro, cache.TypeIntros[row]);
            data.FieldAsStringAt(column->name, cache.TypeNames[row]);
            cache.FatherIDs[row].assign(std::to_string(data.FieldAsIntegerAt(column->father)));
            data.Next();
        }
    } catch (...) {
        keepRows(row);
        throw;
    }
    cache.LoadedAt = stamp;
}

void BuildTypeTree(const TypeTreeContext& ctx, std::int64_t fatherId, TypeTree::Node parent) {
    UpdateScope updateScope(ctx.tree);
    buildTree(ctx, fatherId, parent);
}

std::vector<SoftNodeEntry> ReadSoftsOfType(platform::DataSet& data, std::int64_t typeId) {
    std::vector<SoftNodeEntry> softs;
    data.Close();
    data.SetCommandText(kSoftsOfTypeQuery, {typeId});
    data.Open();
    platform::CloseOnExit closeScope{data};
    const int n = data.RecordCount();
    softs.reserve(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row) {
        softs.push_back({data.FieldAsInteger("SoftID"), data.FieldAsString("SoftName")});
        data.Next();
    }
    // Each soft was put first under its type.
    std::reverse(softs.begin(), softs.end());
    return softs;
}

void AppendSoftNodes(const TypeTreeContext& ctx, TypeTree::Node node, std::int64_t typeId) {
    for (SoftNodeEntry& soft : ReadSoftsOfType(requireData(ctx), typeId)) {
        auto record = std::make_unique<TNodeData>();
        record->SoftID = soft.softId;
        ctx.tree.AppendChild(node, soft.name, std::move(record));
    }
}

void ReloadTypeTree(const TypeTreeContext& ctx) {
    platform::DataSet& data = requireData(ctx);
    UpdateScope updateScope(ctx.tree);
    ctx.tree.Clear();
    LoadSoftTypes(ctx.cache, data);
    buildTree(ctx, 0, nullptr);
}

namespace {

// Whether the type rows the load query returns now are those of the cache,
// read in place, without copying them.
bool typesUnchanged(const TSoftTypeNode& cache, platform::DataSet& data) {
    data.Close();
    data.SetCommandText(kLoadTypesQuery);
    data.Open();
    platform::CloseOnExit closeScope{data};
    const auto n = static_cast<std::size_t>(data.RecordCount());
    if (n != cache.Count()) return false;
    const TypeColumns column(data);
    std::string text;
    for (std::size_t row = 0; row < n; ++row) {
        if (cache.TypeIDs[row] != std::to_string(data.FieldAsIntegerAt(column.id))) return false;
        if (cache.FatherIDs[row] != std::to_string(data.FieldAsIntegerAt(column.father)))
            return false;
        data.FieldAsStringAt(column.intro, text);
        if (cache.TypeIntros[row] != text) return false;
        data.FieldAsStringAt(column.name, text);
        if (cache.TypeNames[row] != text) return false;
        data.Next();
    }
    return true;
}

}  // namespace

bool RefreshTypeTree(const TypeTreeContext& ctx) {
    bool unchanged = false;
    try {
        platform::DataSet& data = requireData(ctx);
        const platform::ContentStamp stamp = data.GetConnection().CurrentStamp();
        unchanged = ctx.cache.LoadedAt == stamp;
        if (!unchanged && typesUnchanged(ctx.cache, data)) {
            unchanged = true;
            ctx.cache.LoadedAt = stamp;
        }
    } catch (...) {
        // The full reload meets the failure again and leaves tree and cache
        // as a failed reload does.
    }
    if (unchanged) return false;
    ReloadTypeTree(ctx);
    return true;
}

}  // namespace core
