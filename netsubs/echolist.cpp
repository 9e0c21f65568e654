// SPDX-License-Identifier: MIT
// The text is first looked at whole (is it text at all, is it the CSV, does it look like
// the other form), so that a file given to the wrong step gets one sentence that says so
// instead of a bad line for every line; only then are its lines read one by one.
#include "netsubs/echolist.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <unordered_set>

namespace netsubs {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kDosEndOfFile = '\x1A';
constexpr std::size_t kShownLength = 20;
constexpr std::size_t kLongTagLinesKept = 10;

constexpr std::string_view kEcholistName = "an echolist (.NA)";
constexpr std::string_view kAreasBbsName = "an AREAS.BBS";
constexpr std::string_view kEcholistShape =
    "an echolist (.NA: each line the tag, then a description); --import-na takes it";
constexpr std::string_view kAreasBbsShape =
    "an AREAS.BBS (each line a path or passthrough mark, the tag and the nodes that carry it); "
    "--import-areas takes it";
constexpr std::string_view kAreasBbsLine =
    "an AREAS.BBS line is a path (or P, ## or -P), the tag, then nodes";

// Files that are not text at all but have a name for what they are, by their first bytes.
struct KnownBinary {
  std::string_view start;
  std::string_view what;
};
constexpr std::array<KnownBinary, 7> kKnownBinaries{{
    {"PK\x03\x04", "a ZIP archive: unpack the list from it first"},
    {"\x60\xEA", "an ARJ archive: unpack the list from it first"},
    {"Rar!\x1A\x07", "a RAR archive: unpack the list from it first"},
    {"\x1F\x8B", "a gzip archive: unpack the list from it first"},
    {"7z\xBC\xAF", "a 7-Zip archive: unpack the list from it first"},
    {"\xFF\xFE", "UTF-16 text: save it as UTF-8 or ASCII"},
    {"\xFE\xFF", "UTF-16 text: save it as UTF-8 or ASCII"},
}};

// The parts one after another. Messages are built by appends: GCC 12 misreads the
// inlined copies of "literal" + std::string as overlapping (-Wrestrict).
std::string Text(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = Lower(c);
  return lowered;
}

// The characters of area tags as networks give them: letters, digits and the punctuation
// that stands in file names; no blank, no path or drive mark, no comma or quote.
bool IsTagChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::string_view("!#$%&'()+-.@[]^_{}~").find(c) != std::string_view::npos;
}

bool IsCommentMark(char c, AreaListForm form) {
  // An AREAS.BBS has ; alone: # and $ mark passthrough and Squish areas there.
  return form == AreaListForm::kAreasBbs ? c == ';'
                                         : std::string_view(";#%*").find(c) != std::string_view::npos;
}

// A text's piece as it may be shown in a message: printable ASCII, shortened.
std::string Shown(std::string_view text) {
  std::string shown(text.substr(0, kShownLength));
  for (char& c : shown)
    if (c < 0x20 || c > 0x7E) c = '?';
  if (text.size() > kShownLength) shown += "...";
  return shown;
}

std::string ByteText(char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string_view> WordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < line.size();) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

struct TextLine {
  std::string_view text;  // without its line end
  int number;
};

// The lines, ended by LF, CR LF or a CR alone.
std::vector<TextLine> LinesOf(std::string_view text) {
  std::vector<TextLine> lines;
  int number = 1;
  for (std::size_t at = 0; at < text.size(); ++number) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    lines.push_back({text.substr(at, end - at), number});
    at = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
  }
  return lines;
}

// A byte that no text list holds, with its line, or nothing.
std::optional<std::pair<char, int>> FirstBinaryByte(std::string_view text) {
  int line = 1;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\n') ++line;
    if (c >= 0x20 && c != 0x7F) continue;
    if (c == '\t' || c == '\n' || c == '\r' || c == '\f') continue;
    return std::pair{text[at], line};
  }
  return std::nullopt;
}

std::string BinaryRefusal(std::string_view text) {
  const auto binary = FirstBinaryByte(text);
  if (!binary) return {};
  for (const KnownBinary& known : kKnownBinaries)
    if (text.starts_with(known.start)) return Text({"it is ", known.what});
  return Text({"it holds binary bytes (", ByteText(binary->first), " on line ",
               std::to_string(binary->second), "), not the text of a list"});
}

bool IsCsvHeader(std::string_view line) {
  std::string squeezed;
  for (const char c : line)
    if (!IsBlank(c)) squeezed += Lower(c);
  return squeezed == kCsvHeader || squeezed == "netid;netsub;comment";
}

// A node of an AREAS.BBS line: zone:net/node.point@domain, or a part of it that the node
// before completes (789, .1, 123/456).
bool IsNodeAddress(std::string_view word) {
  if (const std::size_t at = word.find('@'); at != std::string_view::npos) word = word.substr(0, at);
  if (word.empty() || !(word.front() == '.' || (word.front() >= '0' && word.front() <= '9'))) return false;
  return word.find_first_not_of("0123456789:/.") == std::string_view::npos &&
         word.find_first_of("0123456789") != std::string_view::npos;
}

bool HasPathMark(std::string_view word) { return word.find_first_of("\\/:") != std::string_view::npos; }

// A path, or one that Squish marks with $ (its own format) or # (passthrough) before it.
bool IsPathWord(std::string_view word) {
  return HasPathMark(word) || word.front() == '$' || word.front() == '#';
}

bool IsPassthroughMark(std::string_view word) {
  for (const std::string_view mark : {"P", "##", "PASSTHRU", "PASSTHROUGH"})
    if (EqualsIgnoringCase(word, mark)) return true;
  return false;
}

// A tosser's option word (-$, -0, -P): it stands before the path or among the nodes.
bool IsFlagWord(std::string_view word) { return word.size() >= 2 && word.front() == '-'; }

bool IsPassthroughFlag(std::string_view word) {
  return EqualsIgnoringCase(word, "-P") || EqualsIgnoringCase(word, "-0");
}

// What is wrong with `tag`, or empty.
std::string WhyNotTag(std::string_view tag) {
  const auto bad = std::find_if(tag.begin(), tag.end(), [](char c) { return !IsTagChar(c); });
  if (bad != tag.end()) {
    const unsigned char c = static_cast<unsigned char>(*bad);
    const std::string what = c >= 0x21 && c <= 0x7E ? Text({"'", std::string_view(&*bad, 1), "'"})
                                                    : Text({"byte ", ByteText(*bad)});
    return Text({"the tag ", Shown(tag), " holds ", what, ", which no area tag has"});
  }
  if (tag.size() > NetSubRecord{}.NetSub.kCapacity)
    return Text({"the tag has ", std::to_string(tag.size()), " characters; at most 80 fit"});
  return {};
}

// An AREAS.BBS area line read: the tag, or why the line is none.
struct AreasLine {
  std::string_view tag;
  std::string why;
  bool has_path = false;  // a path with a drive, a directory or a folder mark in it
  std::size_t nodes = 0;
};

AreasLine ReadAreasLine(const std::vector<std::string_view>& words) {
  AreasLine read;
  std::size_t at = 0;
  bool passthrough = false;
  for (; at < words.size() && IsFlagWord(words[at]); ++at)
    passthrough = passthrough || IsPassthroughFlag(words[at]);
  if (at == words.size()) {
    read.why = Text({"no tag after the options: ", kAreasBbsLine});
    return read;
  }
  std::size_t tag_at = at + 1;
  read.has_path = HasPathMark(words[at]);
  if (!IsPathWord(words[at]) && !IsPassthroughMark(words[at])) {
    if (!passthrough) {
      read.why = Text({"'", Shown(words[at]), "' is neither a path nor a passthrough mark: ", kAreasBbsLine});
      return read;
    }
    tag_at = at;  // -P TAG nodes: a passthrough area needs no path
  }
  if (tag_at == words.size()) {
    read.why = Text({"a path without a tag: ", kAreasBbsLine});
    return read;
  }
  read.tag = words[tag_at];
  if (read.why = WhyNotTag(read.tag); !read.why.empty()) return read;
  for (std::size_t n = tag_at + 1; n < words.size(); ++n) {
    if (IsFlagWord(words[n])) continue;
    if (!IsNodeAddress(words[n])) {
      read.why = Text({"'", Shown(words[n]), "' is not a node address: ", kAreasBbsLine});
      return read;
    }
    ++read.nodes;
  }
  return read;
}

// A line that can only be an AREAS.BBS area: a path, or a mark with nodes after the tag.
bool IsAreasOnlyLine(const std::vector<std::string_view>& words) {
  const AreasLine read = ReadAreasLine(words);
  return read.why.empty() && (read.has_path || read.nodes > 0);
}

bool IsEcholistLine(std::string_view line, const std::vector<std::string_view>& words) {
  return !IsBlank(line.front()) && WhyNotTag(words.front()).empty() && !IsAreasOnlyLine(words);
}

// The lines that hold something: not blank, not comments.
std::vector<TextLine> ContentLines(const std::vector<TextLine>& lines, AreaListForm form) {
  std::vector<TextLine> content;
  for (const TextLine& line : lines) {
    const std::string_view text = Trimmed(line.text);
    if (!text.empty() && !IsCommentMark(text.front(), form)) content.push_back(line);
  }
  return content;
}

// The lines that may be areas: in an AREAS.BBS, all but the board's origin line, which
// comes first (unless the first line is plainly an area: some lists leave it out).
std::span<const TextLine> AreaLinesOf(std::span<const TextLine> content, AreaListForm form) {
  if (form == AreaListForm::kAreasBbs && !content.empty() && !IsAreasOnlyLine(WordsOf(content.front().text)))
    return content.subspan(1);
  return content;
}

// The same first word on every line of three or more, which no list of tags has but a
// configuration of "Area TAG ..." lines has; empty when the words differ.
std::string_view RepeatedFirstWord(std::span<const TextLine> lines) {
  if (lines.size() < 3) return {};
  const std::vector<std::string_view> first = WordsOf(lines.front().text);
  if (IsPathWord(first.front()) || IsPassthroughMark(first.front()) || IsFlagWord(first.front())) return {};
  for (const TextLine& line : lines.subspan(1))
    if (!EqualsIgnoringCase(WordsOf(line.text).front(), first.front())) return {};
  return first.front();
}

// What the text looks like instead of `form`, or empty when it may be that form.
std::string RefusalOf(std::string_view text, const std::vector<TextLine>& content, AreaListForm form) {
  if (std::string binary = BinaryRefusal(text); !binary.empty()) return binary;
  if (content.empty()) return "it holds no area line, only blank lines and comments";
  if (IsCsvHeader(content.front().text))
    return Text(
        {"it is this program's CSV (its first line is the header ", kCsvHeader, "); --import takes it"});
  const std::span<const TextLine> areas = AreaLinesOf(content, form);
  if (areas.empty()) return "it holds no area line, only the board's origin line";
  if (const std::string_view word = RepeatedFirstWord(areas); !word.empty())
    return Text({"every line starts with '", Shown(word),
                 "': it looks like a tosser's configuration or a file-area list; no step takes it"});
  std::size_t areas_only = 0, echolist = 0;
  for (const TextLine& line : areas) {
    const std::vector<std::string_view> words = WordsOf(line.text);
    if (IsAreasOnlyLine(words))
      ++areas_only;
    else if (IsEcholistLine(line.text, words) && !ReadAreasLine(words).why.empty())
      ++echolist;
  }
  if (form == AreaListForm::kEcholist && areas_only > 0 && areas_only >= echolist)
    return Text({"it looks like ", kAreasBbsShape});
  if (form == AreaListForm::kAreasBbs && echolist > 0 && echolist > areas_only)
    return Text({"it looks like ", kEcholistShape});
  return {};
}

void AddProblem(ParsedAreaList& parsed, int line, std::string what) {
  if (parsed.problems.size() < kCsvProblemsKept)
    parsed.problems.push_back({line, std::move(what)});
  else
    ++parsed.problems_not_kept;
}

// The description's bytes: blanks around it dropped, a tab within it a blank, UTF-8 made
// code page 437 when the text is UTF-8.
std::optional<std::string> DescriptionOf(std::string_view rest, bool utf8, std::string& why) {
  std::string description(Trimmed(rest));
  std::replace_if(description.begin(), description.end(), IsBlank, ' ');
  if (utf8) {
    std::optional<std::string> bytes = Cp437OfUtf8(description, why);
    if (!bytes) {
      why = Text({"the description ", why});
      return std::nullopt;
    }
    description = std::move(*bytes);
  }
  if (description.size() > NetSubRecord{}.Comment.kCapacity) {
    why = Text({"the description has ", std::to_string(description.size()), " characters; at most 80 fit"});
    return std::nullopt;
  }
  return description;
}

void ReadEcholistLine(ParsedAreaList& parsed, const TextLine& line, bool utf8) {
  if (IsBlank(line.text.front())) {
    AddProblem(parsed, line.number, "the line starts with a blank: an area line starts with its tag");
    return;
  }
  const std::size_t tag_end = std::min(line.text.find_first_of(" \t\f"), line.text.size());
  const std::string_view tag = line.text.substr(0, tag_end);
  if (std::string why = WhyNotTag(tag); !why.empty()) {
    AddProblem(parsed, line.number, std::move(why));
    return;
  }
  std::string why;
  std::optional<std::string> description = DescriptionOf(line.text.substr(tag_end), utf8, why);
  if (!description) {
    AddProblem(parsed, line.number, std::move(why));
    return;
  }
  parsed.areas.push_back({std::string(tag), std::move(*description), line.number});
}

void ReadAreasBbsLine(ParsedAreaList& parsed, const TextLine& line) {
  const AreasLine read = ReadAreasLine(WordsOf(line.text));
  if (!read.why.empty())
    AddProblem(parsed, line.number, read.why);
  else
    parsed.areas.push_back({std::string(read.tag), {}, line.number});
}

bool HasHighByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

bool IsReadAsUtf8(std::string_view text) { return HasHighByte(text) && IsUtf8Text(text); }

ParsedAreaList ParseAreaList(std::string_view text, AreaListForm form) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (const std::size_t end = text.find(kDosEndOfFile);
      end != std::string_view::npos && text.find_first_not_of("\x1A\r\n", end) == std::string_view::npos)
    text = text.substr(0, end);
  ParsedAreaList parsed;
  const std::vector<TextLine> content = ContentLines(LinesOf(text), form);
  if (std::string refusal = RefusalOf(text, content, form); !refusal.empty()) {
    parsed.refusal =
        Text({"not ", form == AreaListForm::kEcholist ? kEcholistName : kAreasBbsName, ": ", refusal});
    return parsed;
  }
  const bool utf8 = IsReadAsUtf8(text);
  for (TextLine line : AreaLinesOf(content, form)) {
    // Trailing blanks are no part of a description.
    while (IsBlank(line.text.back())) line.text.remove_suffix(1);
    if (form == AreaListForm::kEcholist)
      ReadEcholistLine(parsed, line, utf8);
    else
      ReadAreasBbsLine(parsed, line);
  }
  for (const ListedArea& area : parsed.areas)
    if (area.tag.size() > kEditorTagWidth && parsed.long_tag_lines.size() < kLongTagLinesKept)
      parsed.long_tag_lines.push_back(area.line);
  if (!parsed.problems.empty()) parsed.areas.clear();
  return parsed;
}

AreasToAdd NewAreasOf(std::span<const ListedArea> areas, std::uint8_t net_id,
                      std::span<const NetSubRecord> in_list) {
  std::unordered_set<std::string> held;
  for (const NetSubRecord& record : in_list)
    if (record.NetId == net_id) held.insert(Lowered(record.NetSub.view()));
  std::unordered_set<std::string> taken;
  AreasToAdd added;
  for (const ListedArea& area : areas) {
    std::string key = Lowered(area.tag);
    if (held.contains(key)) {
      ++added.already_there;
    } else if (!taken.insert(std::move(key)).second) {
      ++added.repeated;
    } else {
      NetSubRecord& record = added.records.emplace_back();
      std::memset(&record, 0, sizeof record);  // as the editor's new record
      record.NetId = net_id;
      record.NetSub.Assign(area.tag);
      record.Comment.Assign(area.description);
    }
  }
  return added;
}

std::string WhyNoEcholistLine(const NetSubRecord& record) {
  const std::string_view tag = record.NetSub.view();
  if (tag.empty()) return "the Net Sub is empty";
  if (std::any_of(tag.begin(), tag.end(), IsBlank)) return "the Net Sub holds a blank, which ends a tag";
  if (IsCommentMark(tag.front(), AreaListForm::kEcholist))
    return Text({"the Net Sub starts with '", tag.substr(0, 1), "', which makes the line a comment"});
  if (std::string why = WhyNotTag(tag); !why.empty()) return Text({"the Net Sub is no tag: ", why});
  const std::string_view comment = record.Comment.view();
  const auto control = std::find_if(comment.begin(), comment.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  if (control != comment.end()) return Text({"the Comment holds the control byte ", ByteText(*control)});
  if (comment != Trimmed(comment)) return "the Comment starts or ends with a blank, which a reader drops";
  std::string line;
  AppendEcholistLine(line, record, 0);
  line.resize(line.size() - 2);
  if (IsAreasOnlyLine(WordsOf(line))) return "the line would read as an AREAS.BBS area line";
  return {};
}

void AppendEcholistLine(std::string& out, const NetSubRecord& record, std::size_t column) {
  const std::string_view tag = record.NetSub.view();
  out += tag;
  if (record.Comment.size() > 0) {
    out.append(column > tag.size() ? column - tag.size() : 1, ' ');
    out += record.Comment.view();
  }
  out += "\r\n";
}

}  // namespace netsubs
