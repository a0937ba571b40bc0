/*
 * Turns an XML document into a stream of tags with decoded attribute values. Callers pull tags one
 * at a time with next and use skipElement to step over an unwanted subtree. All parse state is the
 * single cursor pos_ into text_, which the private readers advance. Offsets in XmlTag and in
 * messages become file positions by adding base_. Every malformed construct goes to fail, which
 * throws FormatError, so no reader returns an error value. Character references decode to UTF-8 or
 * to single 8-bit bytes depending on utf8_.
 */
#include "cds_xml_scanner.h"

#include <charconv>

#include "cds_error.h"
#include "cds_unicode.h"
#include "text.h"

namespace cds::detail {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Any byte of 0x80 or above counts as a name character, so names in UTF-8 or in an 8-bit encoding
// are accepted without being decoded.
bool isNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

}  // namespace

const std::string* XmlTag::attribute(std::string_view attributeName) const {
  for (const auto& a : attributes)
    if (a.name == attributeName) return &a.value;
  return nullptr;
}

// offset is relative to text_; base_ is added so the message gives the position in the whole file.
void XmlScanner::fail(std::size_t offset, const std::string& message) const {
  throw FormatError(std::string(file_) + ": bad XML at offset " + std::to_string(base_ + offset) + ": " + message);
}

// Shows at most 12 bytes from the cursor, with control bytes turned into spaces so a line break in
// the snippet cannot split the message.
std::string XmlScanner::found() const {
  if (pos_ >= text_.size()) return "the end of the file";
  std::string shown(text_.substr(pos_, 12));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return "\"" + shown + "\"";
}

void XmlScanner::skipBlanks() {
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
}

// A missing terminator is reported at the offset where the construct began; on success the cursor
// lands just past the terminator.
void XmlScanner::skipPast(std::string_view terminator, const char* construct) {
  const std::size_t start = pos_;
  const std::size_t end = text_.find(terminator, pos_);
  if (end == std::string_view::npos) fail(start, std::string("unterminated ") + construct);
  pos_ = end + terminator.size();
}

std::string_view XmlScanner::readName(const char* what) {
  const std::size_t start = pos_;
  if (pos_ >= text_.size() || !isNameStart(text_[pos_]))
    fail(pos_, std::string("expected ") + what + ", found " + found());
  while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
  return text_.substr(start, pos_ - start);
}

void XmlScanner::appendReference(std::string& out) {
  const std::size_t start = pos_;  // at '&'
  const std::size_t semicolon = text_.find(';', pos_);
  // Looking at most 12 bytes ahead for ';' stops a stray '&' from being paired with a semicolon
  // far away.
  if (semicolon == std::string_view::npos || semicolon - pos_ > 12)
    fail(start, "an '&' that starts no entity reference: " + found());
  const std::string_view ref = text_.substr(pos_ + 1, semicolon - pos_ - 1);
  pos_ = semicolon + 1;
  if (ref == "amp") return out.push_back('&');
  if (ref == "lt") return out.push_back('<');
  if (ref == "gt") return out.push_back('>');
  if (ref == "quot") return out.push_back('"');
  if (ref == "apos") return out.push_back('\'');
  // Numeric reference: "&#233;" and "&#xE9;" both give code 233. Empty digits, digits followed by
  // other text, code 0 and codes past 0x10FFFF all fall through to the error below.
  if (ref.size() >= 2 && ref[0] == '#') {
    const bool hex = ref[1] == 'x' || ref[1] == 'X';
    const std::string_view digits = ref.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (!digits.empty() && res.ec == std::errc() && res.ptr == digits.data() + digits.size() && code != 0 &&
        code <= 0x10FFFF) {
      // In an 8-bit document, a code up to 255 is stored as that one byte. Larger codes are
      // encoded as UTF-8, which 8-bit documents then convert to CP1252.
      if (!utf8_ && code <= 0xFF) {
        out.push_back(static_cast<char>(code));
      } else {
        std::string utf8;
        appendUtf8(utf8, code);
        out += utf8_ ? utf8 : text::utf8ToCp1252(utf8);
      }
      return;
    }
  }
  fail(start, "unknown entity reference &" + std::string(ref) + ";");
}

std::string XmlScanner::readAttributeValue() {
  if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\''))
    fail(pos_, "expected a quoted attribute value, found " + found());
  const char quote = text_[pos_];
  const std::size_t start = pos_++;
  std::string value;
  while (true) {
    if (pos_ >= text_.size()) fail(start, "unterminated attribute value");
    const char c = text_[pos_];
    if (c == quote) {
      ++pos_;
      return value;
    }
    // A raw '<' is not allowed in an attribute value; it must arrive as &lt;.
    if (c == '<') fail(pos_, "'<' inside an attribute value");
    if (c == '&') {
      appendReference(value);
    } else if (c == '\r' || c == '\n' || c == '\t') {
      // Attribute-value normalization: a line end (CR LF counts as one) or tab is a blank.
      if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
      value.push_back(' ');
      ++pos_;
    } else {
      value.push_back(c);
      ++pos_;
    }
  }
}

std::optional<XmlTag> XmlScanner::next() {
  while (true) {
    // textStart is taken before the blanks are skipped, so an error about stray text points at
    // where that text began.
    const std::size_t textStart = pos_;
    skipBlanks();
    if (pos_ >= text_.size()) return std::nullopt;
    if (text_[pos_] != '<') fail(textStart, "unexpected text " + found() + " between tags");
    // "<!--" must be tested before "<!": a comment may contain '>', which the declaration rule
    // would take as its end.
    if (startsWith("<!--")) {
      skipPast("-->", "comment");
      continue;
    }
    if (startsWith("<?")) {
      skipPast("?>", "processing instruction");
      continue;
    }
    if (startsWith("<!")) {
      skipPast(">", "declaration");
      continue;
    }
    XmlTag tag;
    tag.offset = base_ + pos_;
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '/') {
      ++pos_;
      tag.kind = XmlTag::Kind::Close;
      tag.name = readName("an element name after '</'");
      skipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != '>')
        fail(pos_, "expected '>' to end </" + std::string(tag.name) + ", found " + found());
      ++pos_;
      return tag;
    }
    tag.name = readName("an element name after '<'");
    while (true) {
      // hadBlank is sampled before skipBlanks consumes the blank. An attribute must follow a
      // blank, so <a b="1"c="2"> fails below.
      const bool hadBlank = pos_ < text_.size() && isBlank(text_[pos_]);
      skipBlanks();
      if (pos_ >= text_.size()) fail(pos_, "the file ends inside the tag <" + std::string(tag.name) + ">");
      if (text_[pos_] == '>') {
        ++pos_;
        tag.kind = XmlTag::Kind::Open;
        return tag;
      }
      if (startsWith("/>")) {
        pos_ += 2;
        tag.kind = XmlTag::Kind::Empty;
        return tag;
      }
      if (!hadBlank) fail(pos_, "expected a blank, '>' or '/>' in <" + std::string(tag.name) + ">, found " + found());
      const std::size_t nameAt = pos_;
      XmlAttribute attribute;
      attribute.name = readName("an attribute name");
      // Duplicate names are rejected, so XmlTag::attribute, which returns the first match, is
      // never ambiguous.
      if (tag.attribute(attribute.name) != nullptr)
        fail(nameAt, "attribute " + std::string(attribute.name) + " appears twice in <" + std::string(tag.name) + ">");
      skipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != '=')
        fail(pos_, "expected '=' after attribute " + std::string(attribute.name) + ", found " + found());
      ++pos_;
      skipBlanks();
      attribute.value = readAttributeValue();
      tag.attributes.push_back(std::move(attribute));
    }
  }
}

// An Empty tag has no content, so nothing is skipped for it. Otherwise a stack of open names is
// kept, and each close tag must match the top. The loop ends when the stack empties at open's own
// close tag; Empty tags inside are passed over.
void XmlScanner::skipElement(const XmlTag& open) {
  if (open.kind != XmlTag::Kind::Open) return;
  std::vector<std::string_view> stack{open.name};
  while (!stack.empty()) {
    const std::size_t at = pos_;
    auto tag = next();
    if (!tag) fail(at, "the file ends before </" + std::string(stack.back()) + ">");
    if (tag->kind == XmlTag::Kind::Open) {
      stack.push_back(tag->name);
    } else if (tag->kind == XmlTag::Kind::Close) {
      if (tag->name != stack.back())
        fail(tag->offset - base_, "expected </" + std::string(stack.back()) + ">, found </" + std::string(tag->name) + ">");
      stack.pop_back();
    }
  }
}

}  // namespace cds::detail
