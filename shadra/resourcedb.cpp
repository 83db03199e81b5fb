/*
 * Turns entry names into files and keeps one ring of loaded or registered resources per kind, so
 * that users of the same entry share one object. A lookup searches the ring by exact name first;
 * only then does the name become a path, the kind's own Load read it and the new resource join the
 * ring. The ring counts no references: handles do, and dropping the last one deletes the resource,
 * whose destructor takes it out of its ring. The host's pictures and height maps enter the same
 * rings without being owned, so material maps find them as they find files. One set of three
 * databases serves the whole module and is built on first use.
 */
#include "resourcedb.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "bmpreader.h"
#include "heightmapfile.h"
#include "imagelib/renderimage.h"
#include "imgconvert.h"
#include "relief/grid/zmvectoriel.h"
#include "renderimg.h"
#include "shadraapp.h"
#include "win/profile.h"

namespace {

// More links than this in one section is a damaged profile, not a user's list.
constexpr int kResourceDbMaxLinks = 4096;

// The relative part of an entry name, from its second backslash on, as a path below `folder`;
// empty when a segment would climb out of it.
std::string ResourceDbJoin(const std::string& folder, std::string_view rest) {
  // `rest` starts with a backslash, so the first segment is empty and skipped. With folder D,
  // "\wood\.\oak.bmp" splits into "", "wood", "." and "oak.bmp" and gives D/wood/oak.bmp.
  std::string out = folder;
  while (!rest.empty()) {
    const size_t cut = rest.find('\\');
    const std::string_view segment = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    // A forward slash is refused as well as "..": "a/../../b" holds no backslash, so it would pass
    // as one segment and still climb out of the folder.
    if (segment == ".." || segment.find('/') != std::string_view::npos) return std::string();
    if (!segment.empty() && segment != ".") {
      out += '/';
      out += segment;
    }
  }
  return out;
}

}  // namespace

// ---- resources

CResource::~CResource() { Unlink(); }

std::string CResource::Choose(CResourceDataBase&, CWnd*) { return std::string(); }

// The count starts at 0 and handles raise it, so a resource that never had a handle is not deleted
// from here. Deletion also unlinks it, through the destructor.
void CResource::Release() {
  if (--m_refs <= 0) delete this;
}

// Leaving the old ring first lets a resource be added again: it just moves. The old neighbour
// `at->m_prev` must be pointed here before `at->m_prev` is overwritten, or it could no longer be
// reached. Putting B before the head in head-A gives head-A-B-head.
void CResource::LinkBefore(CResource* at) {
  Unlink();
  m_prev = at->m_prev;
  m_next = at;
  at->m_prev->m_next = this;
  at->m_prev = this;
}

void CResource::Unlink() {
  m_prev->m_next = m_next;
  m_next->m_prev = m_prev;
  // Pointing to itself makes a second Unlink harmless, which matters when the database has emptied
  // its ring and a handle deletes the resource later.
  m_prev = m_next = this;
}

// The base keeps the object as a void pointer, so each kind has to delete its own through the
// typed accessor.
CImageResource::~CImageResource() {
  if (m_owns) delete Image();
}

bool CImageResource::Load(CResourceDataBase& base, const std::string& entry) {
  const std::string path = base.Resolve(entry);
  if (path.empty()) return false;
  // The new picture is read before the old one is freed, so a failed read leaves object, flag and
  // name untouched.
  Img* image = LoadImgFromBmp(path);
  if (!image) return false;
  if (m_owns) delete Image();
  m_object = image;
  // A resource registered over someone else's object owns what it has just loaded; the earlier
  // object was left alone because the flag was still clear.
  m_owns = true;
  m_name = entry;
  return true;
}

bool CImageResource::Save(CResourceDataBase& base, const std::string& entry) {
  const std::string path = base.Resolve(entry);
  // Saving does not rename the resource: it stays in the ring under its former name, even when
  // written to another entry.
  return !path.empty() && Image() && WriteImgBmp(*Image(), path);
}

CMaterialResource::~CMaterialResource() {
  if (m_owns) delete Record();
}

bool CMaterialResource::Load(CResourceDataBase& base, const std::string& entry) {
  const std::string path = base.Resolve(entry);
  if (path.empty()) return false;
  auto record = std::make_unique<MaterialRecord>();
  // The record is filled aside and handed over only after a complete read; on failure the
  // unique_ptr frees it.
  if (!ShLoadMaterialFile(path, *record)) return false;
  if (m_owns) delete Record();
  m_object = record.release();
  m_owns = true;
  m_name = entry;
  return true;
}

bool CMaterialResource::Save(CResourceDataBase& base, const std::string& entry) {
  const std::string path = base.Resolve(entry);
  return !path.empty() && Record() && ShSaveMaterialFile(path, *Record());
}

CZmVectoResource::~CZmVectoResource() {
  if (m_owns) delete Map();
}

bool CZmVectoResource::Load(CResourceDataBase& base, const std::string& entry) {
  const std::string path = base.Resolve(entry);
  if (path.empty()) return false;
  auto map = std::make_unique<ZmVectoriel>();
  if (!ReadHeightMapFile(*map, path)) return false;
  if (m_owns) delete Map();
  m_object = map.release();
  m_owns = true;
  m_name = entry;
  return true;
}

bool CZmVectoResource::Save(CResourceDataBase& base, const std::string& entry) {
  const std::string path = base.Resolve(entry);
  return !path.empty() && Map() && WriteHeightMapFile(*Map(), path);
}

// ---- databases

CResourceDataBase::CResourceDataBase(const CResource& prototype, const std::string& section,
                                     const std::string& defaultFolder, const std::string& defaultLabel)
    : m_section(section), m_defaultFolder(defaultFolder), m_defaultLabel(defaultLabel),
      m_head(prototype.NewInstance()), m_cursor(m_head) {}

CResourceDataBase::~CResourceDataBase() {
  // Resources still held elsewhere leave the ring first, so that none points at a freed head.
  while (m_head->m_next != m_head) m_head->m_next->Unlink();
  delete m_head;
}

// Replaces the current links, also when the count is refused: the lists are then left empty.
// Skipped links close up, so names A, A, B in the profile become A at index 0 and B at index 1.
void CResourceDataBase::LoadLinks(const qv::AppProfile& profile) {
  m_linkFolders.clear();
  m_linkNames.clear();
  const int count = static_cast<int>(profile.GetInt(m_section.c_str(), "Cpt", 0));
  if (count <= 0 || count > kResourceDbMaxLinks) return;
  m_linkFolders.reserve(count);
  m_linkNames.reserve(count);
  for (int n = 0; n < count; ++n) {
    const std::string link = "Link" + std::to_string(n), name = "LinkName" + std::to_string(n);
    std::string folder = profile.GetString(m_section.c_str(), link.c_str(), "");
    std::string linkName = profile.GetString(m_section.c_str(), name.c_str(), "");
    // Entry names find a link by its name: a second link of the same name, or one whose name holds
    // a separator, would give its entries the files of another link.
    if (linkName.find('\\') != std::string::npos ||
        std::find(m_linkNames.begin(), m_linkNames.end(), linkName) != m_linkNames.end())
      continue;
    m_linkFolders.push_back(std::move(folder));
    m_linkNames.push_back(std::move(linkName));
  }
}

void CResourceDataBase::SaveLinks(const qv::AppProfile& profile) const {
  // Entries numbered from the count upwards are not touched here; LoadLinks does not read them, as
  // it stops at "Cpt".
  profile.WriteInt(m_section.c_str(), "Cpt", LinkCount());
  for (int n = 0; n < LinkCount(); ++n) {
    const std::string link = "Link" + std::to_string(n), name = "LinkName" + std::to_string(n);
    profile.WriteString(m_section.c_str(), link.c_str(), m_linkFolders[n].c_str());
    profile.WriteString(m_section.c_str(), name.c_str(), m_linkNames[n].c_str());
  }
}

bool CResourceDataBase::AddLink(const std::string& name, const std::string& folder) {
  for (const std::string& n : m_linkNames)
    if (n == name) return false;
  std::error_code ec;
  // The error_code overload makes a folder that cannot be examined count as no directory instead
  // of throwing.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
  m_linkNames.push_back(name);
  m_linkFolders.push_back(folder);
  return true;
}

void CResourceDataBase::RemoveLink(int index) {
  if (index < 0 || index >= LinkCount()) return;
  // Both lists are indexed alike and must change together. Later links move down by one, so
  // indices held by a caller shift too.
  m_linkNames.erase(m_linkNames.begin() + index);
  m_linkFolders.erase(m_linkFolders.begin() + index);
}

void CResourceDataBase::RenameLink(int index, const std::string& name) {
  // Resources already in the ring keep names built on the old link name; only new lookups go by
  // the new one.
  if (index >= 0 && index < LinkCount()) m_linkNames[index] = name;
}

std::string CResourceDataBase::Resolve(const std::string& entry) const {
  const size_t first = entry.find('\\');
  if (first == std::string::npos) return std::string();
  const size_t second = entry.find('\\', first + 1);
  // Two backslashes are required, so "Import 0" or "\default" names no file. In
  // "\default\wood\oak.bmp" they stand at 0 and 8: the root is "default" and the rest,
  // "\wood\oak.bmp", keeps its leading backslash.
  if (second == std::string::npos) return std::string();
  const std::string root = entry.substr(first + 1, second - first - 1);
  const std::string_view rest = std::string_view(entry).substr(second);
  if (root == "default") return ResourceDbJoin(m_defaultFolder, rest);
  for (int n = 0; n < LinkCount(); ++n)
    if (m_linkNames[n] == root) return ResourceDbJoin(m_linkFolders[n], rest);
  return std::string();
}

ShResourceHandle CResourceDataBase::FindOrLoad(const std::string& entry) {
  // Searching the ring first is what makes registered names work, since Resolve gives nothing for
  // them. Names are compared as text: two spellings of one path load twice.
  for (CResource* r = m_head->m_next; r != m_head; r = r->m_next)
    if (r->Name() == entry) return ShResourceHandle(r);
  std::unique_ptr<CResource> fresh(m_head->NewInstance());
  if (!fresh->Load(*this, entry)) return ShResourceHandle();
  // The ring takes no reference, so the returned handle is the only one; if the caller drops it,
  // the resource goes and the next lookup reads the file again.
  Add(fresh.get());
  return ShResourceHandle(fresh.release());
}

ShResourceHandle CResourceDataBase::Choose(CWnd* parent) {
  // The head is an empty resource of the database's kind, so the virtual call picks the right
  // chooser.
  const std::string name = m_head->Choose(*this, parent);
  return name.empty() ? ShResourceHandle() : FindOrLoad(name);
}

void CResourceDataBase::Add(CResource* resource) {
  if (resource && resource != m_head) resource->LinkBefore(m_head);
}

CResource* CResourceDataBase::Next() {
  // The cursor steps before testing, so after Reset the first call looks at the first resource
  // behind the head. At the end it rests on the head and a further call starts over. The resource
  // last returned must stay in the ring until the next call, which goes on from its links.
  for (m_cursor = m_cursor->m_next; m_cursor != m_head; m_cursor = m_cursor->m_next)
    if (!m_cursor->Owns()) return m_cursor;
  return nullptr;
}

ShadraResourceBases::ShadraResourceBases(const std::string& materialsFolder, const std::string& imagesFolder,
                                         const std::string& bumpMapsFolder)
    : materials(CMaterialResource(), "Materials", materialsFolder, "Local Data Base"),
      images(CImageResource(), "Images", imagesFolder, "Local Data Base"),
      bumpMaps(CZmVectoResource(), "BumpMaps", bumpMapsFolder, "Local Data Base") {}

void ShadraResourceBases::LoadLinks(const qv::AppProfile& profile) {
  materials.LoadLinks(profile);
  images.LoadLinks(profile);
  bumpMaps.LoadLinks(profile);
}

// ---- the host's data of one rendering call

ShadraHostResources::ShadraHostResources(ShadraResourceBases& bases, Img** images, int imageCount,
                                         ZmVectoriel** maps, int mapCount) {
  // A zero count here also keeps the material loop below from running.
  if (!images) imageCount = 0;
  if (!maps) mapCount = 0;
  for (int i = 0; i < imageCount; ++i) {
    // Gaps keep their number: with the second of three pictures null, "Import 0" and "Import 2"
    // are registered.
    if (!images[i]) continue;
    auto* r = new CImageResource(false, images[i]);
    r->SetName("Import " + std::to_string(i));
    bases.images.Add(r);
    m_handles.emplace_back(r);
  }
  for (int i = 0; i < mapCount; ++i) {
    if (!maps[i]) continue;
    auto* r = new CZmVectoResource(false, maps[i]);
    // The leading space belongs to the name, and lookups compare exactly.
    r->SetName(" " + std::to_string(i));
    bases.bumpMaps.Add(r);
    m_handles.emplace_back(r);
  }
  // The relief takes the first picture, the meshes the second. These records are the call's
  // own: their resources own them, unlike the host's pictures.
  const char* const materialNames[2] = {"Relivo Material", "Mesh Material"};
  // One picture gives the relief's material only. As these resources own their records, Next
  // passes over them.
  for (int i = 0; i < 2 && i < imageCount; ++i) {
    auto record = std::make_unique<MaterialRecord>();
    record->colourMap = "Import " + std::to_string(i);
    auto* r = new CMaterialResource(true, record.release());
    r->SetName(materialNames[i]);
    bases.materials.Add(r);
    m_handles.emplace_back(r);
  }
}

// ---- material maps

namespace {

// The picture of an image entry as a `Picture` (image type `kind`): the entry's own image when it
// has that type, else a copy made by `convert` and kept in `converted`. The entry stays loaded
// while the maps last (`handles`). Null when the entry or its image is missing or the copy fails.
template <class Picture, int kind, Picture* (*convert)(const Img&)>
Picture* ImageAs(CResourceDataBase& images, const std::string& entry, std::vector<ShResourceHandle>& handles,
                 std::vector<std::unique_ptr<Img>>& converted) {
  ShResourceHandle h = images.FindOrLoad(entry);
  if (!h) return nullptr;
  Img* image = static_cast<CImageResource*>(h.Get())->Image();
  if (!image) return nullptr;
  // The handle is kept before the type is tested because the entry's own image may be returned,
  // and it must not vanish with the local handle.
  handles.push_back(h);
  if (image->GetType() == kind) return static_cast<Picture*>(image);
  Picture* picture = convert(*image);
  // Copies are not looked up again: asking twice for an entry of another type converts it twice,
  // though its file is loaded once.
  if (picture) converted.emplace_back(picture);
  return picture;
}

}  // namespace

ShResourceMaps::ShResourceMaps(ShadraResourceBases& bases) : m_bases(bases) {}
// Defined here because the header only declares Img, and destroying the converted pictures needs
// the full type.
ShResourceMaps::~ShResourceMaps() = default;

Img256Grey* ShResourceMaps::Grey(const std::string& imageEntry) {
  return ImageAs<Img256Grey, 1, ImgToGrey>(m_bases.images, imageEntry, m_handles, m_converted);
}

ImgTrueColor* ShResourceMaps::Colour(const std::string& imageEntry) {
  return ImageAs<ImgTrueColor, 2, ImgToTrueColor>(m_bases.images, imageEntry, m_handles, m_converted);
}

ZmVectoriel* ShResourceMaps::Bump(const std::string& bumpMapEntry) {
  ShResourceHandle h = m_bases.bumpMaps.FindOrLoad(bumpMapEntry);
  if (!h) return nullptr;
  ZmVectoriel* map = static_cast<CZmVectoResource*>(h.Get())->Map();
  // The map is handed out as it is, without conversion, so the kept handle is what holds it in
  // memory.
  if (map) m_handles.push_back(h);
  return map;
}

// ---- the plug-in's databases

namespace {
std::unique_ptr<ShadraResourceBases>& ShadraBasesSlot() {
  // A local static is made at the first call, so the slot does not depend on the order in which
  // other globals are set up.
  static std::unique_ptr<ShadraResourceBases> bases;
  return bases;
}
}  // namespace

ShadraResourceBases& ShadraCurrentBases() {
  std::unique_ptr<ShadraResourceBases>& slot = ShadraBasesSlot();
  if (!slot) {
    const ShadraFolders& f = ShadraCurrentFolders();
    slot = std::make_unique<ShadraResourceBases>(f.materials, f.images, f.bumpMaps);
    // Links are read only when the databases are made; later changes to the profile are not seen
    // until the next reset.
    slot->LoadLinks(qv::ModuleProfile());
  }
  return *slot;
}

void ResetShadraCurrentBases() {
  // References taken earlier from ShadraCurrentBases are invalid after this, and link changes not
  // saved to the profile are lost. The new set uses the folders current at this moment, so they
  // must be set beforehand.
  ShadraBasesSlot().reset();
  ShadraCurrentBases();
}
