// The cache of a caching database on the frame-generation fixture (a pxfem file): written
// from a view's case, served on the next open, left for the source when a request goes
// beyond it, ignored when it is outdated or incomplete, and drawn like the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "KxAPIPropertyIDs.h"
#include "KxDataFEMInterface.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabaseMetaData.h"
#include "KxDataMetaDataInfo.h"
#include "KxFixtureFEMReader.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxImageExporter.h"
#include "KxOCachingDatabase.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxInterface.h"
#include "KxRGBImage.h"
#include "KxView.h"
#include "KxXmlDocument.h"
#include "pyxantapi/frames/FrameGeneratorTestSupport.h"

namespace kxcachetest {

using kxfxarchive::ErrText;

// The pxfem reader, with caching databases.
class CachingManager : public KxDataManager {
 public:
  // A file can be opened by this manager only through an interface in its directory, so the
  // fixture reader has to be registered before the first Open().
  CachingManager() : KxDataManager(nullptr)
  {
    GetInterfaceDirectory()->AddInterface(
        new KxDataFEMInterface(new KxFixtureFEMReader(false), 1001, nullptr));
  }
  // AddCreateDatabase() gets its databases from this override, which is what lets Open() cast the
  // result to KxCachingDatabase. The nothrow form gives null instead of an exception when memory
  // runs out.
  KxDatabase* CreateDatabase() override { return new (std::nothrow) KxCachingDatabase; }
};

// Members are destroyed in reverse order of declaration, and the fixture relies on it: the views
// go first, then the frame set manager, the link and the data manager, and the folder with the
// files goes last. Keep that order when adding members.
class KxCachingDatabaseCacheTest : public ::testing::Test {
 protected:
  KxCachingDatabaseCacheTest() : m_frames(nullptr)
  {
    m_link.m_dataManager = &m_data;
    m_link.m_info = &m_info;
    m_frames.SetDisplayLink(&m_link);
    m_data.SetUsedResultSource(&m_frames);
  }
  // This body runs while all members still exist. The frame sets are dropped while the databases
  // they were generated from are alive, and the data manager lets go of m_frames, which is
  // destroyed before it.
  ~KxCachingDatabaseCacheTest() override
  {
    m_frames.RemoveAllFrameSets();
    m_data.SetUsedResultSource(nullptr);
  }
  void SetUp() override
  {
    // The switch is static, hence shared by the whole process, so TearDown() turns reporting on
    // again for the tests that follow.
    KxError::SetReporting(false);
    m_source = m_folder.File("frames.pxfem");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before a database opens it.
    std::ofstream(m_source, std::ios::binary) << FgFixtureText();
  }
  void TearDown() override { KxError::SetReporting(true); }
  // A new database on the fixture, opened with the cache switch as given.
  KxCachingDatabase* Open(bool useCache)
  {
    // Each call adds a further database to the same manager; the earlier ones stay open and can be
    // compared with the new one.
    KxDatabase* database = m_data.AddCreateDatabase(TempFolder::ToKx(m_source), -1, 0);
    auto* caching = dynamic_cast<KxCachingDatabase*>(database);
    if (!caching) return nullptr;
    // The switch has to be set before Open(), because opening is where the choice between cache
    // and source is made.
    caching->SetUseCache(useCache);
    // A failed opening is recorded as a test failure, yet the database is still returned. Null
    // means only that none of the caching type was created.
    EXPECT_TRUE(caching->Open(nullptr)) << ErrText(*caching);
    return caching;
  }
  // A generated frame set over the database (temperature fringes, three states) in a new
  // view of 96 x 64 pixels.
  KxView* Show(KxDatabase* database)
  {
    // Frame set and view get the same number, one above the count of views so far: 1 for the first
    // call, 2 for the second. The count grows only when the view is stored below, so both
    // expressions agree.
    KxFrameSet* frameSet = KxFrameSet::Create(int(m_views.size()) + 1);
    if (!frameSet || m_frames.m_apFrameSets.Add(frameSet) < 0) return nullptr;
    KxFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetDatabaseID(database->GetID());
    // These three states and the temperature are what the tests expect a cache written from this
    // view to hold.
    generator->SetStateIDs(KxIntArray(1, 2, 3));
    generator->SetFEMModelID(kFgModel);
    generator->SetFringeResultID(kFgTemperature);
    EXPECT_TRUE(generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*generator);
    for (int i = 0; i < frameSet->GetNumPartAttributes(); i++)
      frameSet->GetPartAttributes(i)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true);
    m_views.emplace_back(new KxView(int(m_views.size()) + 1));
    KxView* view = m_views.back().get();
    view->AddFrameSet(frameSet);
    view->SetCurrentFrameIndex(0, 0);
    view->SetViewport(0, 0, 96, 64);
    view->FitToView(false);
    return view;
  }
  // Spelled out by hand rather than asked of GetCacheFileName(), so that a change in the naming
  // rule makes the tests fail.
  std::string CacheFile() const { return m_folder.File("frames_cache.kxfx"); }
  // The source's modification time moved by the seconds.
  void Touch(int seconds)
  {
    std::error_code error;
    const auto when = std::filesystem::last_write_time(m_source, error);
    // The shift is relative to the present time stamp, so Touch(100) followed by Touch(-100)
    // restores the original one.
    std::filesystem::last_write_time(m_source, when + std::chrono::seconds(seconds), error);
    ASSERT_FALSE(error);
  }

  TempFolder m_folder;
  std::string m_source;
  CachingManager m_data;
  FgInfoHandler m_info;
  FgDisplayLink m_link;
  KxFrameSetManager m_frames;
  std::vector<std::unique_ptr<KxView>> m_views;
};

TEST_F(KxCachingDatabaseCacheTest, TheCacheServesTheNextOpenUntilARequestGoesBeyondIt)
{
  KxCachingDatabase* first = Open(true);
  ASSERT_NE(nullptr, first);
  // Allowing the cache is not enough: no cache file exists yet, so the source is read.
  EXPECT_FALSE(first->IsCacheInUse());
  KxView* view = Show(first);
  ASSERT_NE(nullptr, view);
  // Only a view showing this database writes its cache.
  KxCachingDatabase* other = Open(false);
  ASSERT_NE(nullptr, other);
  EXPECT_FALSE(other->CreateCacheFile(view));
  // The refusal is a plain false, with no error set and no file left behind.
  EXPECT_FALSE(other->HasError());
  EXPECT_FALSE(std::filesystem::exists(CacheFile()));
  ASSERT_TRUE(first->CreateCacheFile(view)) << ErrText(*first);
  {
    KxFxAccess archive;
    ASSERT_TRUE(archive.Open(TempFolder::ToKx(CacheFile()), 1));
    EXPECT_GE(archive.FindFile(Kx("CacheMetaData.xml")), 0);
    EXPECT_GE(archive.FindFile(Kx("CacheFileStatus.xml")), 0);
  }

  // With the switch off the cache is not looked at.
  EXPECT_FALSE(Open(false)->IsCacheInUse());

  KxCachingDatabase* cached = Open(true);
  ASSERT_NE(nullptr, cached);
  ASSERT_TRUE(cached->IsCacheInUse());
  EXPECT_NE(nullptr, dynamic_cast<KxDataKxFxInterface*>(cached->GetInterface()));
  // The source's metadata, with the cache's items offered.
  const KxDatabaseMetaData* meta = cached->GetMetaData();
  EXPECT_EQ(1, meta->m_bPreComputedFeatures);
  EXPECT_EQ("Frame generation fixture", ToUtf8(meta->m_sAnalysisTitle));
  // The scalar list is as long as the source's although the cache holds fewer results. A caller
  // can therefore ask for one that is not cached, as happens with the thickness below.
  EXPECT_EQ(first->GetMetaData()->m_apScalarInfo.GetSize(), meta->m_apScalarInfo.GetSize());

  // A state and result the cache holds comes from it, with the source's values.
  KxIntArray models(kFgModel);
  KxIntPairArray temperature;
  temperature.Add(kFgTemperature);
  KxStateLoadSpec spec;
  // The spec keeps pointers to these local arrays, so they must outlive the AddState() calls that
  // use it.
  spec.m_paiModelIDs = &models;
  spec.m_paScalarKeys = &temperature;
  ASSERT_TRUE(cached->AddState(2, &spec, false, nullptr)) << ErrText(*cached);
  EXPECT_TRUE(cached->IsCacheInUse());
  ASSERT_NE(nullptr, cached->GetState(2));

  // A result the cache lacks: back to the source, every state loaded again from there.
  KxIntPairArray thickness;
  thickness.Add(kFgThickness);
  spec.m_paScalarKeys = &thickness;
  // State 2 is already loaded, but the request now names another scalar. AddState() changes the
  // interface by itself and still succeeds, so the caller need not know about the cache.
  ASSERT_TRUE(cached->AddState(2, &spec, false, nullptr)) << ErrText(*cached);
  EXPECT_FALSE(cached->IsCacheInUse());
  EXPECT_EQ(nullptr, dynamic_cast<KxDataKxFxInterface*>(cached->GetInterface()));
  EXPECT_EQ(0, cached->GetMetaData()->m_bPreComputedFeatures);
  KxDataState* state = cached->GetState(2);
  ASSERT_NE(nullptr, state);
  KxPartItem item;
  ASSERT_TRUE(state->GetPartItem(item, 0, nullptr));
  EXPECT_NE(nullptr, state->GetPartScalarResult(item, kFgThickness));
  // Nothing is left to swap back from.
  EXPECT_FALSE(cached->SwapToOriginalInterface());
  ASSERT_NE(nullptr, cached->GetErrorRecord());
  EXPECT_EQ("Both caching and original interface needs to be present",
            ToUtf8(cached->GetErrorRecord()->GetMessage()));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, cached->GetErrorCode(true));

  // Closing a database in the cache gives it its source interface back.
  KxCachingDatabase* closing = Open(true);
  // The cache file is still valid after the earlier database left it; going back to the source
  // concerns that one database.
  ASSERT_TRUE(closing->IsCacheInUse());
  closing->Close();
  EXPECT_FALSE(closing->IsCacheInUse());
  EXPECT_EQ(nullptr, dynamic_cast<KxDataKxFxInterface*>(closing->GetInterface()));
  EXPECT_NE(nullptr, closing->GetInterface());
}

TEST_F(KxCachingDatabaseCacheTest, AnOutdatedOrIncompleteCacheIsPassedOver)
{
  KxCachingDatabase* first = Open(true);
  KxView* view = Show(first);
  ASSERT_TRUE(first->CreateCacheFile(view)) << ErrText(*first);
  // Establishes that the cache is accepted at first, so the refusals below come from the change
  // made just before each.
  ASSERT_TRUE(Open(true)->IsCacheInUse());
  // A touched source.
  Touch(100);
  EXPECT_FALSE(Open(true)->IsCacheInUse());
  Touch(-100);
  // Accepted again once the time is back, which shows that the refusal neither removed nor altered
  // the cache.
  ASSERT_TRUE(Open(true)->IsCacheInUse());
  // A longer source at the old time.
  {
    const auto when = std::filesystem::last_write_time(m_source);
    // Appending also moves the modification time. The temporary stream is closed before the old
    // time is put back, leaving one extra byte as the sole difference.
    std::ofstream(m_source, std::ios::binary | std::ios::app) << "\n";
    std::filesystem::last_write_time(m_source, when);
  }
  EXPECT_FALSE(Open(true)->IsCacheInUse());
  // A cache without one of its members.
  std::ofstream(m_source, std::ios::binary) << FgFixtureText();
  // Rewriting the source gave it a new time, so the status in the old cache no longer fits and the
  // cache is written anew over it.
  ASSERT_TRUE(first->CreateCacheFile(view)) << ErrText(*first);
  for (const char* member : {"CacheFileStatus.xml", "CacheMetaData.xml"}) {
    SCOPED_TRACE(member);
    const std::string copy = m_folder.File("copy.kxfx");
    // The intact archive is kept aside, so each pass removes exactly one member from a complete
    // cache.
    std::filesystem::copy_file(CacheFile(), copy,
                               std::filesystem::copy_options::overwrite_existing);
    {
      KxZipArchive archive;
      ASSERT_TRUE(archive.Open(TempFolder::ToKx(CacheFile()), 0));
      ASSERT_TRUE(archive.Delete(Kx(member)));
      // The archive must be closed before the database below reads the same file.
      ASSERT_TRUE(archive.Close());
    }
    EXPECT_FALSE(Open(true)->IsCacheInUse());
    std::filesystem::copy_file(copy, CacheFile(),
                               std::filesystem::copy_options::overwrite_existing);
    // Proves the restored cache is usable, so the next pass starts from a good one.
    ASSERT_TRUE(Open(true)->IsCacheInUse());
  }
}

TEST_F(KxCachingDatabaseCacheTest, TheStatusRecordsTheSourceAndTheCacheIsNamedAfterIt)
{
  // This database is never opened: writing and checking the status need just the archive and the
  // path of the source.
  KxCachingDatabase database;
  const std::string path = m_folder.File("status.kxfx");
  {
    KxZipArchive archive;
    ASSERT_TRUE(archive.Open(TempFolder::ToKx(path), 2));
    ASSERT_TRUE(database.WriteCacheFileStatus(&archive, TempFolder::ToKx(m_source)));
    ASSERT_TRUE(archive.Close());
  }
  KxZipArchive archive;
  ASSERT_TRUE(archive.Open(TempFolder::ToKx(path), 1));
  KxXmlDocument document;
  ASSERT_TRUE(archive.ReadXmlFile(Kx("CacheFileStatus.xml"), &document));
  const TiXmlElement* root = document.FirstChildElement();
  ASSERT_NE(nullptr, root);
  EXPECT_EQ(std::to_string(std::filesystem::file_size(m_source)), root->Attribute("FileSize"));
  EXPECT_TRUE(database.IsCacheFileUpToDate(&archive, TempFolder::ToKx(m_source)));
  // A source that does not exist counts as not up to date.
  EXPECT_FALSE(database.IsCacheFileUpToDate(&archive, m_folder.KxFile("missing.pxfem")));
  // Cache names: the last extension goes, either separator splits.
  EXPECT_EQ("C:\\models\\run_cache.kxfx",
            ToUtf8(KxCachingDatabase::GetCacheFileName(Kx("C:\\models\\run.op2"))));
  // Only ".rst" is dropped; ".run2" stays as part of the name.
  EXPECT_EQ("/data/model.run2_cache.kxfx",
            ToUtf8(KxCachingDatabase::GetCacheFileName(Kx("/data/model.run2.rst"))));
  // The dot in "x.y" belongs to a folder, not to the file name, so nothing is cut and the suffix
  // is simply appended to "run".
  EXPECT_EQ("/a/x.y/run_cache.kxfx", ToUtf8(KxCachingDatabase::GetCacheFileName(Kx("/a/x.y/run"))));
}

TEST_F(KxCachingDatabaseCacheTest, DrawnFromItsCacheTheDatabaseLooksLikeTheSource)
{
  KxCachingDatabase* source = Open(true);
  KxView* sourceView = Show(source);
  ASSERT_TRUE(source->CreateCacheFile(sourceView)) << ErrText(*source);
  KxCachingDatabase* cached = Open(true);
  ASSERT_TRUE(cached->IsCacheInUse());
  KxView* cachedView = Show(cached);
  ASSERT_NE(nullptr, cachedView);
  // Checked again after the frames are generated: had a request gone beyond the cache, the
  // database would have returned to the source and the comparison would be of the source with
  // itself.
  EXPECT_TRUE(cached->IsCacheInUse());
  KxRGBImage pictures[2];
  KxView* views[2] = {sourceView, cachedView};
  for (int i = 0; i < 2; i++) {
    KxImageExporter exporter;
    exporter.SetUsePBuffer(true);
    exporter.SetImageSize(96, 64);
    const bool rendered = exporter.AttachView(views[i]) && exporter.Render(&pictures[i]);
    // Detached whether or not rendering worked, before the test can be skipped and the exporter
    // goes out of scope.
    exporter.DetachView();
    if (!rendered) GTEST_SKIP() << "no off-screen OpenGL here";
  }
  int differing = 0;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 96; x++) {
      const KxColor3ub a = pictures[0].GetPixel(x, y);
      const KxColor3ub b = pictures[1].GetPixel(x, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) differing++;
    }
  // No tolerance is allowed: all 96 x 64 = 6144 pixels must agree in every channel. Counting them,
  // rather than stopping at the first, lets a failure tell how far the pictures differ.
  EXPECT_EQ(0, differing);
}

}  // namespace kxcachetest
