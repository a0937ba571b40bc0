#include "accounting_files/cds_xml_parser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "accounting_files/cds_error.h"
#include "text/text.h"

namespace cds::detail {

namespace {

struct ContextDeleter {
  void operator()(xmlParserCtxtPtr c) const {
    // A document type declaration makes the parser keep a document of its own for it,
    // even when only events are asked for: it is the context's to free, not the caller's.
    if (c->myDoc) xmlFreeDoc(c->myDoc);
    c->myDoc = nullptr;
    xmlFreeParserCtxt(c);
  }
};
using Context = std::unique_ptr<xmlParserCtxt, ContextDeleter>;

// 8-bit documents are given to the parser as ISO-8859-1, so that every byte is one character
// and comes back as the UTF-8 of that code; this turns such text back into the bytes.
std::string latin1Bytes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
      out.push_back(static_cast<char>(((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
      i += 2;
    } else {  // a character reference above 255: its Windows-1252 byte
      std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      n = std::min(n, utf8.size() - i);
      out += text::utf8ToCp1252(utf8.substr(i, n));
      i += n;
    }
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class SaxRun {
 public:
  SaxRun(XmlPosition start, const std::string& file, bool utf8, XmlHandler& handler)
      : start_(start), file_(file), utf8_(utf8), handler_(handler) {
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &SaxRun::onStart;
    sax.endElementNs = &SaxRun::onEnd;
    sax.characters = &SaxRun::onText;
    sax.cdataBlock = &SaxRun::onText;
    sax.entityDecl = &SaxRun::onEntityDecl;
    sax.reference = &SaxRun::onReference;
    sax.serror = &SaxRun::onError;
    context_.reset(xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr));
    if (!context_) throw std::bad_alloc();
    xmlCtxtResetPush(context_.get(), nullptr, 0, nullptr, utf8 ? "UTF-8" : "ISO-8859-1");
    // The encoding is decided above; references replaced by their text (&amp; as "&"),
    // no network. No entity is ever declared to the parser (onEntityDecl refuses them),
    // so only the predefined ones and character references can be replaced.
    xmlCtxtUseOptions(context_.get(), XML_PARSE_IGNORE_ENC | XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING);
  }

  void run(std::string_view text) {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::size_t at = 0;
    do {
      const std::size_t n = std::min(kChunk, text.size() - at);
      const bool last = at + n == text.size();
      xmlParseChunk(context_.get(), text.data() + at, static_cast<int>(n), last ? 1 : 0);
      if (failure_) std::rethrow_exception(failure_);
      if (!error_.empty()) break;
      at += n;
    } while (at < text.size());
    if (!error_.empty() || !context_->wellFormed) {
      if (!open_.empty() && errorAtEnd_) fail(error_ + "; the file ends before </" + open_.back() + ">", errorAt_);
      fail(error_.empty() ? std::string("not well-formed") : error_, errorAt_);
    }
  }

 private:
  static SaxRun& self(void* data) { return *static_cast<SaxRun*>(data); }

  // A line and column the parser counted, as a place in the file.
  XmlPosition inFile(int line, int column) const {
    const auto l = static_cast<std::size_t>(std::max(line, 1));
    const auto c = static_cast<std::size_t>(std::max(column, 1));
    return l == 1 ? XmlPosition{start_.line, start_.column + c - 1} : XmlPosition{start_.line + l - 1, c};
  }
  // Where the parser stands (just past the construct it last read).
  XmlPosition position() const {
    const xmlParserInputPtr in = context_->input;
    return in == nullptr ? start_ : inFile(in->line, in->col);
  }

  [[noreturn]] void fail(const std::string& message, const XmlPosition& at) const {
    throw FormatError(file_ + ": bad XML at " + at.text() + ": " + message);
  }
  [[noreturn]] void fail(const std::string& message) const { fail(message, position()); }

  // Runs an event, keeping any exception to rethrow once the parser has returned.
  template <class F>
  void guarded(F&& f) {
    if (failure_) return;
    try {
      f();
    } catch (...) {
      failure_ = std::current_exception();
      xmlStopParser(context_.get());
    }
  }

  std::string decoded(std::string_view s) const { return utf8_ ? std::string(s) : latin1Bytes(s); }
  static std::string_view view(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }
  static std::string_view view(const xmlChar* s, const xmlChar* end) {
    return {reinterpret_cast<const char*>(s), static_cast<std::size_t>(end - s)};
  }
  static std::string qualified(const xmlChar* prefix, const xmlChar* local) {
    return prefix ? std::string(view(prefix)) + ":" + std::string(view(local)) : std::string(view(local));
  }

  static void onStart(void* data, const xmlChar* local, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
                      int attributeCount, int, const xmlChar** attributes) {
    SaxRun& r = self(data);
    r.guarded([&] {
      const std::string elementName = r.decoded(qualified(prefix, local));
      XmlElement element;
      element.name = elementName;
      element.position = r.position();
      for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** a = attributes + 5 * i;  // local name, prefix, URI, value, end of value
        element.attributes.push_back({r.decoded(qualified(a[1], a[0])), r.decoded(view(a[3], a[4]))});
      }
      r.open_.push_back(elementName);
      r.handler_.startElement(element);
    });
  }

  static void onEnd(void* data, const xmlChar* local, const xmlChar* prefix, const xmlChar*) {
    SaxRun& r = self(data);
    r.guarded([&] {
      r.open_.pop_back();
      // The parser reports the end of <a/> as soon as it has read its "/>".
      const xmlParserInputPtr in = r.context_->input;
      const bool emptyTag = in != nullptr && in->cur - in->base >= 2 && in->cur[-2] == '/' && in->cur[-1] == '>';
      r.handler_.endElement(r.decoded(qualified(prefix, local)), emptyTag);
    });
  }

  static void onText(void* data, const xmlChar* s, int length) {
    SaxRun& r = self(data);
    r.guarded([&] {
      const std::string_view piece = view(s, s + length);
      if (std::all_of(piece.begin(), piece.end(), isBlank)) return;
      std::string shown = r.decoded(piece.substr(0, 12));
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
      r.fail("unexpected text \"" + shown + "\" between tags");
    });
  }

  static void onEntityDecl(void* data, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*) {
    SaxRun& r = self(data);
    r.guarded([&] { r.fail("entity declarations are not supported (" + r.decoded(view(name)) + ")"); });
  }

  static void onReference(void* data, const xmlChar* name) {
    SaxRun& r = self(data);
    r.guarded([&] { r.fail("unknown entity reference &" + r.decoded(view(name)) + ";"); });
  }

  static void onError(void* data, xmlErrorPtr error) {
    SaxRun& r = self(data);
    if (error == nullptr || error->level < XML_ERR_ERROR || !r.error_.empty()) return;
    std::string message = error->message ? error->message : "not well-formed";
    while (!message.empty() && isBlank(message.back())) message.pop_back();
    r.error_ = message;
    r.errorAt_ = r.inFile(error->line, error->int2);
    const xmlParserInputPtr in = r.context_->input;
    r.errorAtEnd_ = (in != nullptr && in->cur >= in->end) || error->code == XML_ERR_DOCUMENT_END ||
                    error->code == XML_ERR_TAG_NOT_FINISHED || error->code == XML_ERR_COMMENT_NOT_FINISHED;
  }

  Context context_;
  XmlPosition start_;
  const std::string& file_;
  bool utf8_;
  XmlHandler& handler_;
  std::exception_ptr failure_;
  std::vector<std::string> open_;  // names of the elements open at this point
  std::string error_;  // the parser's first error
  XmlPosition errorAt_;
  bool errorAtEnd_ = false;
};

}  // namespace

std::string XmlPosition::text() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

const std::string* XmlElement::attribute(std::string_view attributeName) const {
  for (const auto& a : attributes)
    if (a.name == attributeName) return &a.value;
  return nullptr;
}

std::optional<std::string> declaredEncoding(std::string_view text) {
  // A first look by the parser, stopped at the first element: every byte is a character
  // in ISO-8859-1, and the declaration itself is ASCII.
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = [](void* data, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                          const xmlChar**) { xmlStopParser(static_cast<xmlParserCtxtPtr>(data)); };
  sax.serror = [](void*, xmlErrorPtr) {};
  Context context(xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr));
  if (!context) throw std::bad_alloc();
  xmlCtxtResetPush(context.get(), nullptr, 0, nullptr, "ISO-8859-1");
  xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOWARNING);
  context->userData = context.get();
  const std::size_t n = std::min<std::size_t>(text.size(), 4096);
  xmlParseChunk(context.get(), text.data(), static_cast<int>(n), n == text.size() ? 1 : 0);
  // The parser keeps a declared UTF-8 or UTF-16 as the context's encoding (replacing the
  // ISO-8859-1 given above) and any other declared name as the input's.
  const xmlChar* name = context->input != nullptr && context->input->encoding != nullptr ? context->input->encoding
                                                                                         : context->encoding;
  if (name == nullptr || xmlStrcasecmp(name, BAD_CAST "ISO-8859-1") == 0) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(name));
}

void parseXml(std::string_view text, XmlPosition start, const std::string& fileName, bool utf8,
              XmlHandler& handler) {
  SaxRun(start, fileName, utf8, handler).run(text);
}

}  // namespace cds::detail
