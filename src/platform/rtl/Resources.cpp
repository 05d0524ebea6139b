/*
 * Holds the numbered texts in one mutex-guarded map, which starts with the shared texts and grows
 * by registration; LoadStr hands out copies made under the lock.
 */
#include "platform/rtl/Resources.h"

#include <map>
#include <mutex>

#include "platform/rtl/GermanTexts.h"

namespace {

struct Table {
    Table()
    {
        for (const auto& [id, text] : SharedGermanTexts())
            texts[id] = text;
    }
    std::mutex mutex;
    std::map<int, std::string> texts;
};

Table& TheTable()
{
    // Built on first use, so static StringTable objects in other source files can register in
    // whatever order they are initialised.
    static Table table;
    return table;
}

}  // namespace

void RegisterStrings(std::initializer_list<std::pair<int, const char*>> entries)
{
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    for (const auto& [id, text] : entries)
        t.texts[id] = text;
}

StringTable::StringTable(std::initializer_list<std::pair<int, const char*>> entries)
{
    RegisterStrings(entries);
}

std::string LoadStr(int id)
{
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.texts.find(id);
    return it == t.texts.end() ? std::string() : it->second;
}
