// The archive is built with libplist directly because its references are UIDs, which the property-list values of
// the layer do not hold; it is read back through those values, in which a UID reads as its number. Equal strings
// are archived once, as the Foundation does.
#include "platform/cocoa/NSKeyedArchiver.h"

#include <plist/plist.h>

#include <map>
#include <memory>

namespace cocoa {

namespace {

// Turns a dictionary into a binary keyed archive and back. Writing flattens the nested values into
// one "$objects" array in which dictionaries refer to their keys and items by index; the root's
// index goes under "$top". Reading checks the archive's outer shape, then follows those indexes
// from the root and rebuilds the values. Both directions give up as a whole when a part cannot be
// handled, so the caller never gets a partial result. This limit bounds the recursion both ways.
constexpr int kMaxArchiveDepth = 32;

struct NodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};

// Collects the objects of one archive. A value's UID is its index in fObjects, so nodes are only
// ever appended; removing or reordering one would break references already handed out. Slot 0 is
// taken by "$null", so real objects start at 1.
class Archiver {
public:
    Archiver() : fObjects(plist_new_array()) { plist_array_append_item(fObjects, plist_new_string("$null")); }
    ~Archiver() {
        if (fObjects)
            plist_free(fObjects);
    }

    // The UID of the value's object in "$objects"; nothing for a value that is not archived.
    std::optional<std::uint64_t> add(const PlistValue& value, int depth) {
        switch (value.type()) {
        case PlistValue::Type::String: {
            // Keys and string values share this table, so a text used as a key in one dictionary
            // and as a value in another gets a single slot.
            if (auto known = fStrings.find(value.string()); known != fStrings.end())
                return known->second;
            std::uint64_t uid = append(plist_new_string(value.string().c_str()));
            fStrings.emplace(value.string(), uid);
            return uid;
        }
        case PlistValue::Type::Integer:
            return append(plist_new_uint(std::uint64_t(value.integer())));
        case PlistValue::Type::Real:
            return append(plist_new_real(value.real()));
        case PlistValue::Type::Boolean:
            return append(plist_new_bool(value.boolean() ? 1 : 0));
        case PlistValue::Type::Dictionary:
            // Only dictionaries go deeper, so only they are checked against the limit. Types
            // without a case here, such as arrays, give nothing and make the whole archive fail.
            return depth < kMaxArchiveDepth ? addDictionary(value.dictionary(), depth + 1) : std::nullopt;
        default:
            return std::nullopt;
        }
    }

    // Works depth first. For {"a": "b"} as the root, the dictionary takes slot 1, "a" slot 2, "b"
    // slot 3 and the class description slot 4; NS.keys then holds UID 2, NS.objects UID 3 and
    // $class UID 4.
    std::optional<std::uint64_t> addDictionary(const PlistDictionary& dictionary, int depth) {
        // The dictionary's own slot comes first, as the Foundation numbers its objects.
        std::uint64_t uid = append(plist_new_dict());
        // Owned here until release() below, so the early return for an unsupported item frees both
        // arrays.
        std::unique_ptr<void, NodeFree> keys(plist_new_array());
        std::unique_ptr<void, NodeFree> objects(plist_new_array());
        for (const auto& [key, item] : dictionary) {
            auto keyUid = add(PlistValue(key), depth);
            auto itemUid = add(item, depth);
            if (!keyUid || !itemUid)
                return std::nullopt;
            // Both arrays grow together, because the reader pairs a key with its item by position
            // alone.
            plist_array_append_item(keys.get(), plist_new_uid(*keyUid));
            plist_array_append_item(objects.get(), plist_new_uid(*itemUid));
        }
        // Fetched by index after the loop, since the items added meanwhile were appended to the
        // same array.
        plist_t node = plist_array_get_item(fObjects, std::uint32_t(uid));
        plist_dict_set_item(node, "NS.keys", keys.release());
        plist_dict_set_item(node, "NS.objects", objects.release());
        plist_dict_set_item(node, "$class", plist_new_uid(dictionaryClass()));
        return uid;
    }

    // Hands the array to the caller, and the destructor then has nothing to free. Call it last:
    // append() needs fObjects.
    plist_t takeObjects() {
        plist_t objects = fObjects;
        fObjects = nullptr;
        return objects;
    }

private:
    // The array takes ownership of the node, and the node's new index becomes its UID.
    std::uint64_t append(plist_t node) {
        plist_array_append_item(fObjects, node);
        return plist_array_get_size(fObjects) - 1;
    }
    // The class description is appended when the first dictionary is completed and shared by the
    // later ones. With nested dictionaries the innermost finishes first, so its slot comes before
    // the objects that are still to be added.
    std::uint64_t dictionaryClass() {
        if (!fDictionaryClass) {
            plist_t description = plist_new_dict();
            plist_dict_set_item(description, "$classname", plist_new_string("NSDictionary"));
            plist_t classes = plist_new_array();
            plist_array_append_item(classes, plist_new_string("NSDictionary"));
            plist_array_append_item(classes, plist_new_string("NSObject"));
            plist_dict_set_item(description, "$classes", classes);
            fDictionaryClass = append(description);
        }
        return *fDictionaryClass;
    }

    plist_t fObjects;
    std::map<std::string, std::uint64_t> fStrings;
    std::optional<std::uint64_t> fDictionaryClass;
};

std::optional<PlistValue> resolve(const PlistArray& objects, const PlistValue& reference, int depth);

std::optional<PlistDictionary> resolveDictionary(const PlistArray& objects, const PlistDictionary& object, int depth) {
    const PlistValue* keys = object.count("NS.keys") ? &object.at("NS.keys") : nullptr;
    const PlistValue* values = object.count("NS.objects") ? &object.at("NS.objects") : nullptr;
    // Arrays of different lengths cannot be paired, so the whole object is refused rather than cut
    // to the shorter one.
    if (!keys || !values || !keys->isArray() || !values->isArray() || keys->array().size() != values->array().size())
        return std::nullopt;
    PlistDictionary result;
    for (std::size_t i = 0; i < keys->array().size(); ++i) {
        auto key = resolve(objects, keys->array()[i], depth);
        auto value = resolve(objects, values->array()[i], depth);
        if (!key || !key->isString() || !value)
            return std::nullopt;
        // If a key occurs twice, the later item replaces the earlier one.
        result.insert_or_assign(key->string(), std::move(*value));
    }
    return result;
}

// The object a UID names: strings, numbers and booleans as they stand, a dictionary object resolved, a string
// object ("NS.string") as its text.
std::optional<PlistValue> resolve(const PlistArray& objects, const PlistValue& reference, int depth) {
    // Index 0 is the "$null" slot and never yields a value. With 5 objects, references 1 to 4 are
    // accepted. The depth check also ends a dictionary that contains itself, since each level adds
    // one.
    if (depth > kMaxArchiveDepth || !reference.isInteger() || reference.integer() <= 0 ||
        std::uint64_t(reference.integer()) >= objects.size())
        return std::nullopt;
    const PlistValue& object = objects[std::size_t(reference.integer())];
    if (!object.isDictionary())
        return object.isString() || object.isInteger() || object.isReal() || object.isBoolean()
                   ? std::optional<PlistValue>(object)
                   : std::nullopt;
    const PlistDictionary& fields = object.dictionary();
    // Tested before the dictionary form, because a string object is stored as a dictionary too.
    if (auto text = fields.find("NS.string"); text != fields.end() && text->second.isString())
        return text->second;
    if (auto dictionary = resolveDictionary(objects, fields, depth + 1))
        return PlistValue(std::move(*dictionary));
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ArchivedDataWithRootDictionary(const PlistDictionary& root) {
    Archiver archiver;
    // The root is added first, so its UID is 1; the number is still carried along rather than
    // assumed.
    auto rootUid = archiver.addDictionary(root, 0);
    if (!rootUid)
        return std::nullopt;
    std::unique_ptr<void, NodeFree> archive(plist_new_dict());
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(*rootUid));
    plist_dict_set_item(archive.get(), "$top", top);
    // The archive now owns the objects, and its NodeFree releases them together with everything
    // else on return.
    plist_dict_set_item(archive.get(), "$objects", archiver.takeObjects());
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(archive.get(), &bytes, &length);
    if (!bytes)
        return std::nullopt;
    // Copied out because the buffer belongs to libplist and has to go back through
    // plist_to_bin_free.
    std::vector<std::uint8_t> data(reinterpret_cast<std::uint8_t*>(bytes),
                                   reinterpret_cast<std::uint8_t*>(bytes) + length);
    plist_to_bin_free(bytes);
    return data;
}

std::optional<PlistDictionary> UnarchiveRootDictionary(const std::uint8_t* bytes, std::size_t length) {
    auto archive = PlistValue::fromBytes(bytes, length);
    if (!archive || !archive->isDictionary())
        return std::nullopt;
    const PlistValue* archiver = archive->find("$archiver");
    const PlistValue* top = archive->find("$top");
    const PlistValue* objects = archive->find("$objects");
    if (!archiver || !archiver->isString() || archiver->string() != "NSKeyedArchiver" || !top || !objects ||
        !objects->isArray())
        return std::nullopt;
    const PlistValue* root = top->find("root");
    if (!root)
        return std::nullopt;
    auto value = resolve(objects->array(), *root, 0);
    // A root that resolves to a string, number or boolean is well formed but is no dictionary, so
    // it is refused.
    if (!value || !value->isDictionary())
        return std::nullopt;
    return value->dictionary();
}

} // namespace cocoa
