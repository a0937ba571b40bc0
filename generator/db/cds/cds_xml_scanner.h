// Internal: a small scanner for the XML form. It yields the tags of a document one by
// one (blank text, comments, processing instructions and DOCTYPE are skipped) with
// their attributes' values decoded. It knows nothing of the dataset structure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cds::detail {

struct XmlAttribute {
  std::string_view name;
  std::string value;  // entities decoded; bytes in the document's encoding
};

struct XmlTag {
  enum class Kind { Open, Close, Empty };  // <a>, </a>, <a/>
  Kind kind = Kind::Open;
  std::string_view name;
  std::vector<XmlAttribute> attributes;
  std::size_t offset = 0;

  // The attribute's value, or nullptr when absent.
  const std::string* attribute(std::string_view attributeName) const;
};

class XmlScanner {
 public:
  // text is the document from its first '<' on; offsetBase is where it starts in the
  // file (for messages). utf8 tells how character references are decoded: as UTF-8,
  // or (8-bit documents) as the byte itself for codes up to 255.
  XmlScanner(std::string_view text, std::size_t offsetBase, std::string_view fileName, bool utf8)
      : text_(text), base_(offsetBase), file_(fileName), utf8_(utf8) {}

  // The next tag; nullopt at the end of the text. Throws FormatError for text that is
  // not well-formed XML (or non-blank text between tags).
  std::optional<XmlTag> next();

  // Skips the content of the element whose open tag was just returned, through its
  // matching close tag.
  void skipElement(const XmlTag& open);

  [[noreturn]] void fail(std::size_t offset, const std::string& message) const;

 private:
  void skipBlanks();
  bool startsWith(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
  void skipPast(std::string_view terminator, const char* construct);
  std::string_view readName(const char* what);
  std::string readAttributeValue();
  void appendReference(std::string& out);
  std::string found() const;

  std::string_view text_;
  std::size_t base_;
  std::string_view file_;
  bool utf8_;
  std::size_t pos_ = 0;
};

}  // namespace cds::detail
