/*
 * Copies an SVG from an XML reader to an XML writer and leaves out what could make the drawing
 * reach outside the document. Keeps decides about whole elements, SafeAttributes about the
 * attributes of those that stay. SafeSvg holds the state between them: the stack of elements now
 * open in the output, and the depth inside one that is being left out.
 */
#include "platform/pictures/helper/svg_safety.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace platform {
namespace {

// The semicolon is part of the match, so "data:image/png;base64,..." passes, while
// "data:image/svg+xml;..." does not: an SVG inside could carry references of its own.
bool IsEmbeddedPicture(QStringView href) {
  for (const char* type : {"data:image/png;", "data:image/jpeg;", "data:image/bmp;"}) {
    if (href.startsWith(QLatin1String(type), Qt::CaseInsensitive)) return true;
  }
  return false;
}

bool IsLocalReference(QStringView href) { return href.startsWith(u'#'); }

// Every url(...) in a value points into the document.
bool OnlyLocalUrls(QStringView value) {
  // For example, "url( '#a')" passes and "url(a.png)" fails, as does a value that ends right after
  // the bracket. One outside reference is enough to fail the whole value.
  qsizetype at = 0;
  while ((at = value.indexOf(QLatin1String("url("), at, Qt::CaseInsensitive)) >= 0) {
    at += 4;
    while (at < value.size() && (value[at] == u' ' || value[at] == u'\'' || value[at] == u'"')) ++at;
    if (at >= value.size() || value[at] != u'#') return false;
  }
  return true;
}

bool IsRefusedElement(QStringView name) {
  for (const char* refused : {"style", "script", "foreignObject", "iframe", "audio", "video", "handler"}) {
    if (name == QLatin1String(refused)) return true;
  }
  return false;
}

struct Element {
  QString id;
};

// The reference an element makes, if any: href in any namespace.
QStringView HrefOf(const QXmlStreamAttributes& attributes) {
  for (const QXmlStreamAttribute& attribute : attributes) {
    if (attribute.name() == QLatin1String("href")) return attribute.value();
  }
  return {};
}

// A use inside the element it names, such as a use of "#a" within the group "a", would have the
// drawing contain itself without end. Elements without an id are passed over.
bool Encloses(const std::vector<Element>& open, QStringView href) {
  if (!IsLocalReference(href)) return false;
  const QStringView id = href.mid(1);
  for (const Element& element : open) {
    if (!element.id.isEmpty() && element.id == id) return true;
  }
  return false;
}

bool Keeps(const QXmlStreamReader& reader, const std::vector<Element>& open) {
  const QStringView name = reader.name();
  if (IsRefusedElement(name)) return false;
  // Empty when there is no reference, so an image or a use without one is left out as well.
  const QStringView href = HrefOf(reader.attributes());
  if (name == QLatin1String("image")) return IsEmbeddedPicture(href);
  if (name == QLatin1String("use")) return IsLocalReference(href) && !Encloses(open, href);
  return true;
}

QXmlStreamAttributes SafeAttributes(const QXmlStreamAttributes& attributes, QStringView element) {
  QXmlStreamAttributes kept;
  for (const QXmlStreamAttribute& attribute : attributes) {
    const QStringView value = attribute.value();
    // It would change what the "#id" references are relative to.
    if (attribute.qualifiedName() == QLatin1String("xml:base")) continue;
    if (attribute.name() == QLatin1String("href") && !IsLocalReference(value) &&
        !(element == QLatin1String("image") && IsEmbeddedPicture(value))) {
      continue;
    }
    // Applies to every attribute, so a style or fill with an outside url(...) is dropped whole,
    // not trimmed.
    if (!OnlyLocalUrls(value)) continue;
    kept.append(attribute);
  }
  return kept;
}

}  // namespace

std::optional<std::string> SafeSvg(std::string_view svg) {
  // The reader works on the caller's bytes without a copy, so svg must outlive it.
  QXmlStreamReader reader(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
  QByteArray out;
  QXmlStreamWriter writer(&out);
  std::vector<Element> open;
  int skipped = 0;  // depth inside an element that is left out
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartDocument:
        writer.writeStartDocument();
        break;
      case QXmlStreamReader::StartElement:
        if (skipped > 0 || !Keeps(reader, open)) {
          // Everything below a refused element is counted without being judged, so its end tag can
          // be told from those inside: a style with one child goes 1, 2, 1, 0.
          ++skipped;
          break;
        }
        // Pushed only for elements that are written, and popped at their end, so open holds
        // exactly the ancestors that a use could repeat.
        open.push_back({reader.attributes().value(QLatin1String("id")).toString()});
        writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
        for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
          writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
        }
        writer.writeAttributes(SafeAttributes(reader.attributes(), reader.name()));
        break;
      case QXmlStreamReader::EndElement:
        if (skipped > 0) {
          --skipped;
          break;
        }
        open.pop_back();
        writer.writeEndElement();
        break;
      case QXmlStreamReader::Characters:
        // The reader has already resolved escapes and the writer puts them back, so text such as
        // "&lt;script&gt;" stays text and does not become an element.
        if (skipped == 0) writer.writeCharacters(reader.text().toString());
        break;
      default:
        // Document types, entity references, comments, processing instructions.
        break;
    }
  }
  // An error also ends the loop, with the output half written; that part is thrown away.
  if (reader.hasError()) return std::nullopt;
  writer.writeEndDocument();
  return out.toStdString();
}

}  // namespace platform
