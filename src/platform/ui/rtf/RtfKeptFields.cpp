/*
 * Keeps a stack of open fields, innermost last, and cuts their RTF out of the input by position.
 * Start pushes a field, StartResult inserts the part before its result, and CloseGroup, or EndAll
 * at the document's end, pops it through End. There the name of the field's start, if it has one,
 * decides between inserting an end mark and inserting the field whole.
 */
#include "platform/ui/rtf/RtfKeptFields.h"

#include <algorithm>
#include <string>

#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfKeptParts.h"

namespace {

constexpr std::string_view kFieldWord = "{\\field";

}  // namespace

void TKeptFields::Start(std::size_t start, std::size_t depth, int unicodeSkip)
{
    open_.push_back({start, depth, unicodeSkip, {}});
}

void TKeptFields::StartResult(std::size_t end, std::size_t depth, int unicodeSkip,
                              QTextCursor& cursor, const QTextCharFormat& format)
{
    // Call this only while AwaitsResult holds, as the stack must not be empty.
    TField& field = open_.back();
    std::string rtf(in_.substr(field.from, end - field.from));
    // Read back where the writer's \uc1 holds: in the field's own \ucN, its
    // result's text in \uc1.
    if (field.unicodeSkip != 1)
        rtf.insert(kFieldWord.size(), "\\uc" + std::to_string(field.unicodeSkip) + ' ');
    if (unicodeSkip != 1)
        rtf += "\\uc1 ";
    TCarried carried{std::move(rtf), TCarriedKind::FieldStart, {}, {}};
    // A field 2 deep with its result 3 deep gets 3 - 2 + 1 = 2 braces.
    carried.closing.assign(depth - field.depth + 1, '}');
    field.start = InsertCarried(cursor, format, carried);
}

bool TKeptFields::CloseGroup(std::size_t end, std::size_t depth, QTextCursor& cursor,
                             const QTextCharFormat& format)
{
    if (!Owns(depth))
        return false;
    End(end, "", cursor, format);
    return true;
}

bool TKeptFields::EndAll(std::size_t end, std::size_t depth, QTextCursor& cursor,
                         const QTextCharFormat& format)
{
    const bool any = !open_.empty();
    while (!open_.empty()) {
        // At depth 4 a field 2 deep needs three braces. End uses them only for a field without a
        // result; the others have their closing stored with their start.
        const std::size_t open = depth - std::min(depth, open_.back().depth) + 1;
        End(end, std::string(open, '}'), cursor, format);
    }
    return any;
}

void TKeptFields::End(std::size_t end, const std::string& closing, QTextCursor& cursor,
                      const QTextCharFormat& format)
{
    const TField field = open_.back();
    open_.pop_back();
    if (!field.start.isEmpty()) {
        InsertFieldEnd(cursor, format, field.start);
        return;
    }
    const std::string rtf = std::string(in_.substr(field.from, end - field.from)) + closing;
    InsertCarried(cursor, format,
                  {InUnicodeSkip(field.unicodeSkip, rtf, true), TCarriedKind::Unshown, {}, {}});
}
