// Internal: the XML form's documents parsed by libxml2's streaming (SAX) parser and
// handed on as element events with their attributes decoded. It knows nothing of the
// dataset structure; well-formedness (names, quotes, entities, nesting, what may follow
// the root) is the parser's, and its errors become FormatError naming the file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cds::detail {

struct XmlAttribute {
  std::string name;
  std::string value;  // entities decoded, blanks normalized; bytes in the document's encoding
};

// A place in the document, as the parser counts it (line 1, column 1 is the first
// character of the file).
struct XmlPosition {
  std::size_t line = 1;
  std::size_t column = 1;
  std::string text() const;  // "line 3, column 17"
};

struct XmlElement {
  std::string_view name;  // in the document's encoding
  std::vector<XmlAttribute> attributes;
  XmlPosition position;  // just past its start tag

  // The attribute's value, or nullptr when absent.
  const std::string* attribute(std::string_view attributeName) const;
};

// What the reader does with the elements. Either may throw: the parse stops and the
// exception reaches the caller of parseXml.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void startElement(const XmlElement& element) = 0;
  // emptyTag: the element was written <a/> rather than <a></a>.
  virtual void endElement(std::string_view name, bool emptyTag) = 0;
};

// The encoding named by the document's XML declaration, if it has one that names it
// (ISO-8859-1 counts as none: it is read as 8-bit text either way).
// text starts at the declaration (or the first tag); a damaged declaration gives
// nullopt here and is reported by parseXml.
std::optional<std::string> declaredEncoding(std::string_view text);

// Parses text (the document from its first '<' on; the lines and columns before it,
// given as start, are counted in positions) and calls handler for each element. utf8 tells how the bytes are read: as
// UTF-8, or as 8-bit text whose bytes reach the handler unchanged (a character
// reference above 255 as its Windows-1252 byte). Non-blank text between tags, entity
// declarations and entities the parser cannot resolve are refused.
void parseXml(std::string_view text, XmlPosition start, const std::string& fileName, bool utf8,
              XmlHandler& handler);

}  // namespace cds::detail
