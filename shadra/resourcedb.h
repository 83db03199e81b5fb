// The renderer's named resources: images, materials and height maps, each kind kept by one
// database that turns entry names into files and holds a ring of the resources loaded or
// registered at the moment, so that an entry is loaded once however many users refer to it.
//
// Entry names: "\default\<relative path>" lies below the database's default folder,
// "\<link name>\<relative path>" below a linked folder; any other text names a registered
// resource (the pictures and height maps the host hands over), found in the ring only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/materialphong.h"
#include "dialogs/materialrecord.h"

class CWnd;
class Img;
class Img256Grey;
class ImgTrueColor;
class ZmVectoriel;
class CResourceDataBase;
namespace qv {
class AppProfile;
}

// A counted resource in its database's ring. The owns flag is set for resources loaded from a
// file (their object is theirs) and clear for those registered over an object owned elsewhere.
class CResource {
 public:
  CResource(bool owns, void* object) : m_owns(owns), m_object(object) {}
  CResource(const CResource&) = delete;
  CResource& operator=(const CResource&) = delete;
  // Unlinks the resource from its ring.
  virtual ~CResource();

  // Lets the user pick an entry of the database: its name, empty when nothing was chosen. Not
  // offered for materials: the base gives no name.
  virtual std::string Choose(CResourceDataBase& base, CWnd* parent);
  // Nothing relies on this name: it is empty for every kind.
  virtual std::string SecondName() const { return std::string(); }
  // True when the entry was read; false leaves the resource as it was.
  virtual bool Load(CResourceDataBase& base, const std::string& entry) = 0;
  virtual bool Save(CResourceDataBase& base, const std::string& entry) = 0;
  // A new, empty resource of the same kind (owns flag set, no object).
  virtual CResource* NewInstance() const = 0;

  bool Owns() const { return m_owns; }
  const std::string& Name() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  void* Object() const { return m_object; }
  int RefCount() const { return m_refs; }

  void AddRef() { ++m_refs; }
  // Deletes the resource when the last reference goes.
  void Release();

 protected:
  int m_refs = 0;
  bool m_owns;
  std::string m_name;
  void* m_object;

 private:
  friend class CResourceDataBase;
  void LinkBefore(CResource* at);
  void Unlink();
  CResource* m_prev = this;
  CResource* m_next = this;
};

// A counted reference to a resource; empty when it holds none.
class ShResourceHandle {
 public:
  ShResourceHandle() = default;
  explicit ShResourceHandle(CResource* r) : m_res(r) {
    if (m_res) m_res->AddRef();
  }
  ShResourceHandle(const ShResourceHandle& o) : ShResourceHandle(o.m_res) {}
  ShResourceHandle(ShResourceHandle&& o) noexcept : m_res(o.m_res) { o.m_res = nullptr; }
  ShResourceHandle& operator=(ShResourceHandle o) noexcept {
    std::swap(m_res, o.m_res);
    return *this;
  }
  ~ShResourceHandle() {
    if (m_res) m_res->Release();
  }
  CResource* Get() const { return m_res; }
  CResource* operator->() const { return m_res; }
  bool Empty() const { return m_res == nullptr; }
  explicit operator bool() const { return m_res != nullptr; }

 private:
  CResource* m_res = nullptr;
};

class CResourceDataBase {
 public:
  // The prototype only gives the ring head of the kind (it is not kept).
  CResourceDataBase(const CResource& prototype, const std::string& section, const std::string& defaultFolder,
                    const std::string& defaultLabel);
  CResourceDataBase(const CResourceDataBase&) = delete;
  CResourceDataBase& operator=(const CResourceDataBase&) = delete;
  ~CResourceDataBase();

  const std::string& Section() const { return m_section; }
  const std::string& DefaultFolder() const { return m_defaultFolder; }
  const std::string& DefaultLabel() const { return m_defaultLabel; }

  // Links in the profile's section of the database: "Cpt", "Link%d", "LinkName%d". A count
  // below 0 gives no links; one beyond what any profile section could hold is refused too.
  void LoadLinks(const qv::AppProfile& profile);
  void SaveLinks(const qv::AppProfile& profile) const;
  // Fails for a name already linked (exact comparison) or a folder that is not a directory.
  bool AddLink(const std::string& name, const std::string& folder);
  void RemoveLink(int index);
  // A link's new name; the caller has made sure no other link has it.
  void RenameLink(int index, const std::string& name);
  int LinkCount() const { return static_cast<int>(m_linkNames.size()); }
  const std::string& LinkName(int i) const { return m_linkNames[i]; }
  const std::string& LinkFolder(int i) const { return m_linkFolders[i]; }

  // The file of an entry name, empty when it names no file: no root, an unknown root (exact,
  // case-sensitive comparison), or a relative part that would leave the root's folder.
  std::string Resolve(const std::string& entry) const;

  // The resource of that name in the ring, else one loaded from its file and put in the ring.
  ShResourceHandle FindOrLoad(const std::string& entry);
  // The head's chooser, then FindOrLoad; empty when nothing was chosen.
  ShResourceHandle Choose(CWnd* parent);
  // Puts a resource at the end of the ring (resources made at run time).
  void Add(CResource* resource);

  // Iteration over the registered resources (owns flag clear).
  void Reset() { m_cursor = m_head; }
  CResource* Next();

 private:
  std::string m_section, m_defaultFolder, m_defaultLabel;
  std::vector<std::string> m_linkFolders, m_linkNames;
  CResource* m_head;
  CResource* m_cursor;
};

class CImageResource : public CResource {
 public:
  CImageResource(bool owns = true, Img* image = nullptr) : CResource(owns, image) {}
  ~CImageResource() override;
  // The Images Data Base dialog over the database's pictures.
  std::string Choose(CResourceDataBase& base, CWnd* parent) override;
  bool Load(CResourceDataBase& base, const std::string& entry) override;
  bool Save(CResourceDataBase& base, const std::string& entry) override;
  CResource* NewInstance() const override { return new CImageResource(); }
  Img* Image() const { return static_cast<Img*>(m_object); }
};

class CMaterialResource : public CResource {
 public:
  CMaterialResource(bool owns = true, MaterialRecord* record = nullptr) : CResource(owns, record) {}
  ~CMaterialResource() override;
  bool Load(CResourceDataBase& base, const std::string& entry) override;
  bool Save(CResourceDataBase& base, const std::string& entry) override;
  CResource* NewInstance() const override { return new CMaterialResource(); }
  MaterialRecord* Record() const { return static_cast<MaterialRecord*>(m_object); }
};

class CZmVectoResource : public CResource {
 public:
  CZmVectoResource(bool owns = true, ZmVectoriel* map = nullptr) : CResource(owns, map) {}
  ~CZmVectoResource() override;
  // The Images Data Base dialog over the database's height maps, shown as grey pictures.
  std::string Choose(CResourceDataBase& base, CWnd* parent) override;
  bool Load(CResourceDataBase& base, const std::string& entry) override;
  bool Save(CResourceDataBase& base, const std::string& entry) override;
  CResource* NewInstance() const override { return new CZmVectoResource(); }
  ZmVectoriel* Map() const { return static_cast<ZmVectoriel*>(m_object); }
};

// The module's three databases: "Materials", "Images" and "BumpMaps" below the data folder.
struct ShadraResourceBases {
  ShadraResourceBases(const std::string& materialsFolder, const std::string& imagesFolder,
                      const std::string& bumpMapsFolder);
  void LoadLinks(const qv::AppProfile& profile);
  CResourceDataBase materials, images, bumpMaps;
};

// The host's pictures and height maps, registered for one rendering call under the names
// "Import n" and " n", with "Relivo Material" (colour map Import 0) and "Mesh Material" (Import 1)
// when there are pictures for them. Nothing the host owns is freed: dropping this object
// releases the registrations, which leave their databases.
class ShadraHostResources {
 public:
  ShadraHostResources(ShadraResourceBases& bases, Img** images, int imageCount, ZmVectoriel** maps, int mapCount);

 private:
  std::vector<ShResourceHandle> m_handles;
};

// Material maps answered by the databases: an entry's picture converted to the kind the
// material wants, or its height map. The converted pictures and the handles live as long as
// this object, which must outlive the materials made through it.
class ShResourceMaps : public ShMaterialMaps {
 public:
  explicit ShResourceMaps(ShadraResourceBases& bases);
  ~ShResourceMaps() override;
  Img256Grey* Grey(const std::string& imageEntry) override;
  ImgTrueColor* Colour(const std::string& imageEntry) override;
  ZmVectoriel* Bump(const std::string& bumpMapEntry) override;

 private:
  ShadraResourceBases& m_bases;
  std::vector<ShResourceHandle> m_handles;
  std::vector<std::unique_ptr<Img>> m_converted;
};

// The running plug-in's databases over its current folders, their links read from the module's
// profile (made on first use; BonjourShadra makes them again over the folders it sets).
ShadraResourceBases& ShadraCurrentBases();
void ResetShadraCurrentBases();
