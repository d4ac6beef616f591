#ifndef BK_HASH_GRID3D_H
#define BK_HASH_GRID3D_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkCoord3D.h"
#include "Bk/BkHashGrid.h"
#include "Bk/BkVector3.h"

#include <stddef.h>

#include <string>

namespace Bk {

/// A sparse, unbounded three-dimensional grid. Space is tiled by macro cells, boxes of
/// nx x ny x nz cubic micro cells of edge getMicroCellSize(); a macro cell exists only where
/// a caller asked for one and is found through a hash table keyed by its integer
/// coordinate. Macro cell (0, 0, 0) is centred on getCenter(). Each macro cell owns its
/// micro cells and the (nx+1)(ny+1)(nz+1) lattice vertices at their corners, including
/// those on its faces; a neighbouring macro cell keeps its own copy of a shared vertex.
///
/// Data arrays registered on the grid give each lattice vertex (or micro cell) of every macro
/// cell one element of a fixed size, under a data id. The grid keeps the copies of a shared
/// vertex equal: a write through a boundary micro cell, or by vertex index, reaches every
/// existing macro cell that shares the vertex, and a new macro cell first copies the shared
/// vertices of its existing neighbours. saveState() and restoreState() keep one snapshot of
/// the live macro cells' data.
///
/// Erased macro cells go to a pool of at most maxPoolSize spares, which the constructor
/// fills and creations empty last in, first out. The grid owns every macro cell, live,
/// pooled or saved. No lock: creation, erasure and every change of the grid must not
/// overlap with any other use of it; a lookup writes only the code cache of its key.
class BkHashGrid3D {
public:
    class MacroCell;

    /// Three ints, the grid's neighbour offsets.
    class Vector3Int {
    public:
        Vector3Int() : v{0, 0, 0} {}
        Vector3Int(int x, int y, int z) : v{x, y, z} {}
        int x() const { return v[0]; }
        int y() const { return v[1]; }
        int z() const { return v[2]; }
        int operator[](int i) const { return v[i]; }
        int& operator[](int i) { return v[i]; }
        Vector3Int operator+(const Vector3Int& o) const
        {
            return Vector3Int(v[0] + o.v[0], v[1] + o.v[1], v[2] + o.v[2]);
        }
        Vector3Int operator-(const Vector3Int& o) const
        {
            return Vector3Int(v[0] - o.v[0], v[1] - o.v[1], v[2] - o.v[2]);
        }

        int v[3];
    };

    /// One cube of a macro cell, at (i, j, k) in it. Read-only for everyone but the grid.
    class MicroCell {
    public:
        /// The eight corners by their offsets along x, y and z: bit 0 is x, bit 1 y, bit 2 z.
        enum eVertexID {
            kVertex000 = 0,
            kVertex100 = 1,
            kVertex010 = 2,
            kVertex110 = 3,
            kVertex001 = 4,
            kVertex101 = 5,
            kVertex011 = 6,
            kVertex111 = 7,
            kVertexCount = 8
        };
        /// The bit of eVertexID for each axis: {1, 2, 4}.
        static const unsigned int sVertexIDAxisBit[3];

        MicroCell();

        /// Its index in its macro cell, also its element in every cell data array.
        unsigned int getCellIndex() const { return mCellIndex; }
        void getCellCoord(unsigned int& i, unsigned int& j, unsigned int& k) const
        {
            i = mCellCoord[0], j = mCellCoord[1], k = mCellCoord[2];
        }
        /// (X·nx + i, Y·ny + j, Z·nz + k) for macro cell (X, Y, Z).
        BkCoord3D getCellCoordGlobal() const;
        double getCellSize() const;
        /// True when the cell touches a face of its macro cell.
        bool isBoundary() const { return mIsBoundary; }
        const MacroCell* getParent() const { return mParent; }
        BkHashGrid3D* getRoot() const;
        /// The lower corner.
        BkVector3 getOrigin() const;
        /// The index of a corner in its macro cell's vertex lattice.
        unsigned int getVertexIndex(eVertexID vertex) const { return mVertexIndices[vertex]; }
        /// The corner's offset from the origin: the cell size on each axis whose bit is set.
        BkVector3 getVertexOffset(eVertexID vertex) const;
        BkVector3 getVertexPosition(eVertexID vertex) const { return getOrigin() + getVertexOffset(vertex); }
        /// Forwards to the grid's getAdjacentMicroCells.
        void getAdjacentMicroCells(const MicroCell** out, unsigned int& count) const;
        /// Forwards to the grid's getAdjacentMacroCells.
        void getAdjacentMacroCells(eVertexID vertex, MacroCell** out, unsigned int& count) const;

    private:
        friend class BkHashGrid3D;

        MacroCell* mParent;             ///< the macro cell that holds it
        unsigned int mVertexIndices[8]; ///< lattice index of each corner, in eVertexID order
        unsigned int mCellCoord[3];     ///< (i, j, k) in its macro cell
        unsigned int mCellIndex;        ///< (k·ny + j)·nx + i
        bool mIsBoundary;               ///< i, j or k is 0 or the last on its axis
    };

    /// One array of equal-sized elements, stride bytes each; element e occupies bytes
    /// e·stride to (e+1)·stride - 1. Copies are deep.
    class DataArray {
    public:
        /// An empty array without storage.
        DataArray() : mData(nullptr), mStride(0), mSize(0) {}
        /// size elements, each a copy of the stride bytes at initValue, or all zero when it is null.
        DataArray(size_t stride, size_t size, const void* initValue);
        DataArray(const DataArray& other);
        DataArray(DataArray&& other) noexcept;
        /// Copies the bytes in place when size and stride agree, else replaces the storage.
        DataArray& operator=(const DataArray& other);
        DataArray& operator=(DataArray&& other) noexcept;
        ~DataArray();

        size_t getSize() const { return mSize; }
        size_t getStride() const { return mStride; }
        const unsigned char* getData() const { return mData; }
        unsigned char* getData() { return mData; }
        /// Every element becomes a copy of the stride bytes at value (not null); stride must be the array's.
        void reset(size_t stride, const void* value);
        /// Copies in stride·size bytes from data, or zeros with null data; stride and size must be the array's.
        void setAllData(size_t stride, size_t size, const void* data);

    private:
        unsigned char* mData; ///< the bytes, owned
        size_t mStride;       ///< bytes per element
        size_t mSize;         ///< number of elements
    };

    /// How a write through a vertex data accessor reaches the data: a plain copy, or a copy
    /// passed on to every macro cell that shares the vertex.
    class WriteTechnique {
    public:
        virtual ~WriteTechnique();
        virtual void write(const MicroCell* cell, MicroCell::eVertexID vertex, DataArray* dataArray, size_t dataID,
                           const void* data, size_t stride) const = 0;
    };
    /// Copies the stride bytes into the vertex's element.
    class WriteTechniqueNormal : public WriteTechnique {
    public:
        void write(const MicroCell* cell, MicroCell::eVertexID vertex, DataArray* dataArray, size_t dataID,
                   const void* data, size_t stride) const override;
    };
    /// Copies like the normal technique, then into every existing macro cell sharing the vertex.
    class WriteTechniqueBoundary : public WriteTechniqueNormal {
    public:
        void write(const MicroCell* cell, MicroCell::eVertexID vertex, DataArray* dataArray, size_t dataID,
                   const void* data, size_t stride) const override;
    };

    /// Reads and writes one vertex data array through one micro cell. Writes through a
    /// boundary micro cell reach every existing copy of the vertex; an interior one costs one copy.
    class VertexDataAccessor {
    public:
        VertexDataAccessor() : mActiveWriteTechnique(nullptr), mCell(nullptr), mDataArray(nullptr), mDataID(0) {}
        /// Points the accessor at vertex data array dataID of cell's macro cell.
        void configure(const MicroCell* cell, size_t dataID);
        /// Copies inStride bytes of the vertex's element to outData. A stride larger than the
        /// array's element is refused (fatal error) and nothing is copied; so for every copy below.
        void read(MicroCell::eVertexID inVertex, size_t inStride, unsigned char* outData) const;
        /// Writes inStride bytes from inData into the vertex's element through the active technique.
        void write(MicroCell::eVertexID vertex, size_t inStride, const unsigned char* inData) const;
        template <typename T> void write(MicroCell::eVertexID vertex, const T& data) const
        {
            write(vertex, sizeof(T), reinterpret_cast<const unsigned char*>(&data));
        }
        const MicroCell* getCell() const { return mCell; }
        size_t getDataID() const { return mDataID; }

    private:
        const WriteTechnique* mActiveWriteTechnique;
        const MicroCell* mCell;
        DataArray* mDataArray;
        size_t mDataID;

        static const WriteTechniqueNormal mNormalWriteTechnique;
        static const WriteTechniqueBoundary mBoundaryWriteTechnique;
    };

    /// Reads and writes one cell data array through one micro cell; cell data is never shared.
    class CellDataAccessor {
    public:
        CellDataAccessor() : mCell(nullptr), mDataArray(nullptr), mDataID(0) {}
        void configure(const MicroCell* cell, size_t dataID);
        /// Copy inStride bytes of the cell's element out or in; a stride larger than the element is refused.
        void read(size_t inStride, unsigned char* outData) const;
        void write(size_t inStride, const unsigned char* inData) const;
        const MicroCell* getCell() const { return mCell; }
        size_t getDataID() const { return mDataID; }

    private:
        const MicroCell* mCell;
        DataArray* mDataArray;
        size_t mDataID;
    };

    /// A box of nx x ny x nz micro cells at an integer coordinate. Made, copied and
    /// destroyed only by its grid; read-only for everyone else.
    class MacroCell {
    public:
        const BkCoord3D& getCoord() const { return mCoord; }
        /// The stored lower corner, 1e-7 inside the exact one.
        const BkVector3& getOrigin() const { return mBBoxMin; }
        /// The stored corners, each drawn in by 1e-7 on every axis.
        void getBBox(BkVector3& min, BkVector3& max) const
        {
            min = mBBoxMin;
            max = mBBoxMax;
        }
        double getMicroCellSize() const { return mCellSize; }
        void getMicroCellCount(unsigned int* out) const
        {
            out[0] = mNumCells[0], out[1] = mNumCells[1], out[2] = mNumCells[2];
        }
        unsigned int getMicroCellCount() const { return mNumCells[0] * mNumCells[1] * mNumCells[2]; }
        unsigned int getVerticesCount() const { return mNumVertices[0] * mNumVertices[1] * mNumVertices[2]; }
        /// The micro cell at (i, j, k) or at an index; out of range is the array's range error.
        const MicroCell* getMicroCell(unsigned int i, unsigned int j, unsigned int k) const;
        const MicroCell* getMicroCell(unsigned int index) const { return &mCells[index]; }
        int getTag() const { return mTag; }
        void setTag(int tag) const { mTag = tag; }
        BkHashGrid3D* getRoot() const { return mRoot; }
        /// The stored lower corner plus (i·s, j·s, k·s).
        BkVector3 getMicroCellOrigin(const MicroCell* cell) const;

        unsigned int computeMicroCellIndex(unsigned int i, unsigned int j, unsigned int k) const
        {
            return (k * mNumCells[1] + j) * mNumCells[0] + i;
        }
        unsigned int computeVertexIndex(unsigned int a, unsigned int b, unsigned int c) const
        {
            return (c * mNumVertices[1] + b) * mNumVertices[0] + a;
        }
        void computeMicroCellCoord(unsigned int index, unsigned int& i, unsigned int& j, unsigned int& k) const;
        void computeVertexCoord(unsigned int index, unsigned int& a, unsigned int& b, unsigned int& c) const;
        void computeMicroCellCoord(const MicroCell* cell, unsigned int& i, unsigned int& j, unsigned int& k) const
        {
            cell->getCellCoord(i, j, k);
        }
        /// (X·nx + i, Y·ny + j, Z·nz + k), code unset.
        BkCoord3D computeMicroCellCoordGlobal(const MicroCell* cell) const;

        size_t getVertexDataArrayCount() const { return mVertexDataArrays.size(); }
        const DataArray& getVertexDataArray(size_t id) const { return mVertexDataArrays[id]; }
        DataArray& getVertexDataArray(size_t id) { return mVertexDataArrays[id]; }
        size_t getCellDataArrayCount() const { return mCellDataArrays.size(); }
        const DataArray& getCellDataArray(size_t id) const { return mCellDataArrays[id]; }
        DataArray& getCellDataArray(size_t id) { return mCellDataArrays[id]; }
        /// The element of a vertex in vertex data array dataID.
        template <typename T> T getSingleVertexData(unsigned int vertexIndex, size_t dataID) const
        {
            T value{};
            getSingleVertexData(vertexIndex, dataID, sizeof(T), reinterpret_cast<unsigned char*>(&value));
            return value;
        }
        /// Copies stride bytes of a vertex's element to out.
        void getSingleVertexData(unsigned int vertexIndex, size_t dataID, size_t stride, unsigned char* out) const;
        /// Writes a vertex's element, and its copies in every existing macro cell that shares it.
        template <typename T> void setSingleVertexData(unsigned int vertexIndex, size_t dataID, const T& data) const
        {
            setSingleVertexData(vertexIndex, dataID, sizeof(T), reinterpret_cast<const unsigned char*>(&data));
        }
        void setSingleVertexData(unsigned int vertexIndex, size_t dataID, size_t stride,
                                 const unsigned char* data) const;

        /// The micro cell that holds p, which must lie in this macro cell.
        const MicroCell* getMicroCell(const BkVector3& p) const;
        /// The number of this macro cell's micro cells that meet the box [min, max].
        unsigned int getMicroCellCount(const BkVector3& min, const BkVector3& max) const;
        /// Appends the micro cells that meet the box, x outermost and z innermost, after
        /// growing out once to the size needed.
        void getMicroCells(const BkVector3& min, const BkVector3& max, BkArray<MicroCell*>& out) const;
        /// Calls op(const MicroCell*) for each micro cell that meets the box, in the order of getMicroCells.
        template <typename Op> void processMicroCells(const BkVector3& min, const BkVector3& max, Op&& op) const
        {
            unsigned int lo[3], hi[3];
            if (!_clampBox(min, max, lo, hi)) {
                return;
            }
            for (unsigned int i = lo[0]; i <= hi[0]; ++i) {
                for (unsigned int j = lo[1]; j <= hi[1]; ++j) {
                    for (unsigned int k = lo[2]; k <= hi[2]; ++k) {
                        op(&mCells[computeMicroCellIndex(i, j, k)]);
                    }
                }
            }
        }

    private:
        friend class BkHashGrid3D;

        /// For one lattice vertex, a micro cell of this macro cell that has it as a corner,
        /// or null for a vertex that no neighbouring macro cell shares.
        struct BK_INTERNAL BoundaryVertexData {
            MicroCell* cell;
            char vertexID; ///< the vertex's eVertexID in that micro cell
        };

        /// An unplaced macro cell of root's dimensions with its micro cells.
        explicit MacroCell(BkHashGrid3D* root);
        ~MacroCell();
        MacroCell(const MacroCell&) = delete;
        /// Takes source's coordinate, corners, sizes, tag, data and micro-cell layout, keeping
        /// this macro cell's grid link and micro cells' parent.
        MacroCell& operator=(const MacroCell& source);
        void _resetVertexDataArray(size_t id, size_t stride, const void* value);
        void _resetCellDataArray(size_t id, size_t stride, const void* value);
        /// The vertex's element, or null after a refused vertex index or a stride larger than
        /// the element (reported as a fatal error naming operation).
        unsigned char* _vertexElement(unsigned int vertexIndex, size_t dataID, size_t stride,
                                      const char* operation) const;

        void _init();
        /// The index ranges, both ends included, of the micro cells that meet the box drawn
        /// in to this macro cell; false when none does.
        bool _clampBox(const BkVector3& min, const BkVector3& max, unsigned int* lo, unsigned int* hi) const;
        /// Moves the macro cell to coordinate: corners, centre, tag 0.
        void _place(const BkCoord3D& coord);

        BkHashGrid3D* mRoot;                             ///< the grid that made it
        BkCoord3D mCoord;                                ///< its macro-cell coordinate
        BkVector3 mBBoxMin;                              ///< exact lower corner + 1e-7
        BkVector3 mBBoxMax;                              ///< exact upper corner - 1e-7
        BkArray<MicroCell> mCells;                       ///< nx·ny·nz micro cells in index order
        BkArray<BoundaryVertexData> mBoundaryVertexData; ///< one per lattice vertex
        double mCellSize;                                ///< the micro cells' edge
        unsigned int mNumCells[3];                       ///< nx, ny, nz
        unsigned int mNumVertices[3];                    ///< nx+1, ny+1, nz+1
        BkArray<DataArray> mVertexDataArrays;            ///< one per registered vertex data array
        BkArray<DataArray> mCellDataArrays;              ///< one per registered cell data array
        mutable int mTag;                                ///< free for the caller; 0 when placed
    };

    /// A position on one micro cell that moves to its neighbours, at most one cell away per
    /// axis, crossing into the neighbouring macro cell through the table when needed.
    class MicroCellIterator {
    public:
        MicroCellIterator() : mCell(nullptr) {}
        MicroCellIterator(const MicroCell* cell) : mCell(cell) {}
        const MicroCell& operator*() const { return *mCell; }
        const MicroCell* operator->() const { return mCell; }
        /// The micro cell at offset (dx, dy, dz), each -1, 0 or +1, or null when it lies in a
        /// missing macro cell.
        const MicroCell* get(int dx, int dy, int dz) const;
        const MicroCell* get(const Vector3Int& offset) const { return get(offset[0], offset[1], offset[2]); }
        /// Moves to get(dx, dy, dz) and returns true, or stays and returns false when that is null.
        bool step(int dx, int dy, int dz);

    private:
        const MicroCell* mCell;
    };

    /// For each eVertexID, the vertex's side of its micro cell on each axis: +1 where its bit
    /// is set, else -1.
    static const Vector3Int sLocalVertexPositionTable[MicroCell::kVertexCount];

    /// The grid with macro cell (0, 0, 0) centred on center, numCells[0..2] micro cells of
    /// edge microCellSize per macro-cell axis (at least two each), and maxPoolSize spare macro
    /// cells built at once.
    BkHashGrid3D(const BkVector3& center, const unsigned int* numCells, double microCellSize, unsigned int maxPoolSize);
    /// Destroys every macro cell, live, pooled and saved.
    virtual ~BkHashGrid3D();
    BkHashGrid3D(const BkHashGrid3D&) = delete;
    BkHashGrid3D& operator=(const BkHashGrid3D&) = delete;

    const BkVector3& getCenter() const { return mCenter; }
    /// The exact lower corner of macro cell (0, 0, 0).
    const BkVector3& getOrigin() const { return mCenterBBoxMin; }
    void getNumMicroCellsPerMacroCell(unsigned int* out) const
    {
        out[0] = mNumCellsPerMacroCell[0], out[1] = mNumCellsPerMacroCell[1], out[2] = mNumCellsPerMacroCell[2];
    }
    double getMicroCellSize() const { return mMicroCellSize; }

    /// The live macro cell at coord, or null.
    MacroCell* getMacroCell(const BkCoord3D& coord) const
    {
        MacroCell* cell = nullptr;
        return mHashMap->findCell(coord, cell) ? cell : nullptr;
    }
    /// The live macro cell at coord, created (from the pool first) when missing.
    MacroCell* getOrCreateMacroCell(const BkCoord3D& coord);
    /// Removes the macro cell at coord into the pool (or destroys it when the pool is full);
    /// false when there is none.
    bool eraseMacroCell(const BkCoord3D& coord);
    /// The micro cell at a global micro-cell coordinate, or null when its macro cell is missing.
    const MicroCell* getMicroCell(const BkCoord3D& global) const;
    /// The micro cell at a global micro-cell coordinate, creating its macro cell when missing.
    const MicroCell* getOrCreateMicroCell(const BkCoord3D& global);
    /// The coordinate of the macro cell that holds p, code unset. A point more than 2^30
    /// micro cells from the origin on an axis is taken at that distance, NaN as the origin.
    BkCoord3D computeMacroCellCoord(const BkVector3& p) const;
    /// The global coordinate of the micro cell that holds p, code unset; clamped alike.
    BkCoord3D computeMicroCellCoordGlobal(const BkVector3& p) const;

    /// The live macro cell that holds p, or null.
    MacroCell* getMacroCell(const BkVector3& p) const { return getMacroCell(computeMacroCellCoord(p)); }
    /// The micro cell that holds p, or null when its macro cell is missing.
    const MicroCell* getMicroCell(const BkVector3& p) const;
    /// The number of micro cells of live macro cells that meet the box [min, max].
    unsigned int getMicroCellCount(const BkVector3& min, const BkVector3& max) const;
    /// Appends the micro cells of live macro cells that meet the box; out keeps what it held.
    void getMicroCells(const BkVector3& min, const BkVector3& max, BkArray<MicroCell*>& out) const;
    /// Calls op(const MicroCell*) for each micro cell of live macro cells that meets the box,
    /// macro cell by macro cell (X outermost, Z innermost).
    template <typename Op> void processMicroCells(const BkVector3& min, const BkVector3& max, Op&& op) const
    {
        _visitMacroCells(min, max, [&](const MacroCell* cell) { cell->processMicroCells(min, max, op); });
    }
    /// Appends the live macro cells whose coordinates lie between those of min and max.
    void getMacroCells(const BkVector3& min, const BkVector3& max, BkArray<MacroCell*>& out) const;
    /// Every live macro cell, in the table's traversal order.
    BkArray<MacroCell*> getMacroCells() const;
    /// The live macro cells whose tag shares a bit with tagMask.
    BkArray<MacroCell*> getMacroCells(int tagMask) const;
    /// Writes the up to 26 existing neighbours of cell to out (26 entries); count = their number.
    void getAdjacentMicroCells(const MicroCell* cell, const MicroCell** out, unsigned int& count) const;
    /// Writes the up to 7 live macro cells that share corner vertex of cell to out (7
    /// entries); count = their number, 0 for a vertex inside its macro cell.
    void getAdjacentMacroCells(const MicroCell* cell, MicroCell::eVertexID vertex, MacroCell** out,
                               unsigned int& count) const;

    /// Registers a vertex data array of T elements without an initial value (zeros in a new
    /// macro cell); returns its data id.
    template <typename T> size_t createVertexDataArray(const std::string& name)
    {
        return _createVertexDataArray(sizeof(T), nullptr, name);
    }
    /// Registers a vertex data array of T elements that starts at initVal; returns its data id.
    template <typename T> size_t createVertexDataArray(const T& initVal, const std::string& name)
    {
        return _createVertexDataArray(sizeof(T), &initVal, name);
    }
    /// Registers a cell data array of T elements that starts at initVal; returns its data id.
    template <typename T> size_t createCellDataArray(const T& initVal, const std::string& name)
    {
        return _createCellDataArray(sizeof(T), &initVal, name);
    }
    size_t getVertexDataArrayCount() const { return mVertexDataStrides.size(); }
    size_t getCellDataArrayCount() const { return mCellDataStrides.size(); }
    size_t getVertexDataArrayStride(unsigned int id) const { return mVertexDataStrides[id]; }
    size_t getCellDataArrayStride(size_t id) const { return mCellDataStrides[id]; }
    const std::string& getVertexDataArrayName(unsigned int id) const { return mVertexDataNames[id]; }
    const std::string& getCellDataArrayName(int id) const { return mCellDataNames[static_cast<size_t>(id)]; }
    /// True and id = the lowest data id registered under name; false, id untouched, when none is.
    bool getVertexDataArrayID(const std::string& name, unsigned int& id) const;
    bool getCellDataArrayID(const std::string& name, unsigned int& id) const;
    /// Replaces the saved state by a copy of every live macro cell (pooled ones are not saved).
    void saveState();
    /// Brings back the saved data of every live macro cell that has a saved copy and resets
    /// the others; nothing before the first save. No macro cell is added or removed.
    void restoreState();

private:
    friend class BkLevelSet;
    friend class BkLevelSetSDF;

    /// Registration of a data array with stride-byte elements, an initial value (or null) and
    /// a name; returns the new data id.
    size_t _createVertexDataArray(size_t stride, const void* initValue, const std::string& name);
    size_t _createCellDataArray(size_t stride, const void* initValue, const std::string& name);
    /// One of the two registries: strides, initial values and names.
    struct BK_INTERNAL Registry {
        BkArray<size_t>& strides;
        BkArray<unsigned char*>& initValues;
        BkArray<std::string>& names;
    };
    /// Registration into a registry and the arrays member of every live and pooled macro
    /// cell, each array of elements elements; the two texts report broken invariants.
    size_t _createDataArray(BkArray<DataArray> MacroCell::*arrays, size_t elements, Registry registry, size_t stride,
                            const void* initValue, const std::string& name, const char* idMismatch,
                            const char* countMismatch);
    /// Copies vertex of cell in vertex data array dataID into every existing macro cell that shares it.
    void _notifyWriteAccess(const MicroCell* cell, MicroCell::eVertexID vertex, size_t dataID);
    /// Copies into a new macro cell the shared vertices that its existing neighbours hold.
    void _syncMacroCell(MacroCell* cell) const;
    /// Copies, in every vertex data array, the vertices cell shares with the neighbour at offset.
    void _copySharedVertices(MacroCell* cell, const MacroCell* neighbour, const Vector3Int& offset) const;
    /// Refills the arrays that have an initial value.
    void _resetData(MacroCell* cell) const;

    /// The live or saved macro cells under their coordinates.
    class BK_INTERNAL InternalHashMap : public BkHashGrid<BkCoord3D, MacroCell*, int> {
    public:
        InternalHashMap() : BkHashGrid<BkCoord3D, MacroCell*, int>(100) {}
        /// Destroys every macro cell the map holds; the entries stay.
        void deleteContent();
    };

    /// The macro-cell coordinate and the local micro-cell coordinate of a global one.
    void _splitGlobalCoord(const BkCoord3D& global, BkCoord3D& macro, unsigned int* local) const;
    /// A pooled macro cell, or a new one when the pool is empty.
    MacroCell* _takeMacroCell();
    static void _destroyMacroCell(MacroCell* cell) { delete cell; }
    /// Calls visit(MacroCell*) for each live macro cell whose coordinate lies between those
    /// of min and max, X outermost and Z innermost; a box inside one macro cell is one lookup.
    /// A box over more macro coordinates than kMaxBoxLookups (far or unbounded) walks the
    /// table instead of looking up every coordinate, and visits the same cells in the same order.
    template <typename Visit> void _visitMacroCells(const BkVector3& min, const BkVector3& max, Visit&& visit) const
    {
        const BkCoord3D lo = computeMacroCellCoord(min), hi = computeMacroCellCoord(max);
        if (lo.getX() > hi.getX()) {
            return;
        }
        if (lo == hi) {
            if (MacroCell* cell = getMacroCell(lo)) {
                visit(cell);
            }
            return;
        }
        const double coordinates = (double(hi.getX()) - lo.getX() + 1) * (double(hi.getY()) - lo.getY() + 1) *
                                   (double(hi.getZ()) - lo.getZ() + 1);
        if (coordinates > kMaxBoxLookups) {
            BkArray<MacroCell*> inRange;
            _collectMacroCellsInRange(lo, hi, inRange);
            for (MacroCell* cell : inRange) {
                visit(cell);
            }
            return;
        }
        for (int x = lo.getX(); x <= hi.getX(); ++x) {
            for (int y = lo.getY(); y <= hi.getY(); ++y) {
                for (int z = lo.getZ(); z <= hi.getZ(); ++z) {
                    if (MacroCell* cell = getMacroCell(BkCoord3D(x, y, z))) {
                        visit(cell);
                    }
                }
            }
        }
    }
    /// The most macro coordinates a box query looks up one by one.
    static constexpr double kMaxBoxLookups = 65536.0;
    /// The live macro cells with coordinates from lo to hi on every axis, sorted as the box
    /// loops visit them.
    void _collectMacroCellsInRange(const BkCoord3D& lo, const BkCoord3D& hi, BkArray<MacroCell*>& out) const;
    /// The offsets of the macro cells across from corner vertex of cell that share it: none
    /// inside its macro cell, one on a face, three on an edge, seven at a corner. Returns
    /// their number.
    unsigned int _computeSharingOffsets(const MicroCell* cell, MicroCell::eVertexID vertex, Vector3Int* offsets) const;

    InternalHashMap* mHashMap;                     ///< the live macro cells
    InternalHashMap* mStateHashMap;                ///< the saved macro cells; null until the first save
    BkVector3 mCenter;                             ///< centre of macro cell (0, 0, 0)
    BkVector3 mCenterBBoxMin;                      ///< exact lower corner of macro cell (0, 0, 0)
    BkVector3 mCenterBBoxMax;                      ///< exact upper corner of macro cell (0, 0, 0)
    BkVector3 mCenterBBoxSize;                     ///< the size of every macro cell
    unsigned int mNumVerticesPerMacroCell[3];      ///< n + 1 per axis
    unsigned int mNumCellsPerMacroCell[3];         ///< n per axis
    double mMicroCellSize;                         ///< the micro cells' edge
    unsigned int mMaxPoolSize;                     ///< the most spare macro cells the pool keeps
    BkArray<MacroCell*> mMacroCellPool;            ///< spare macro cells, owned, last in first out
    BkArray<size_t> mVertexDataStrides;            ///< stride of each vertex data array
    BkArray<unsigned char*> mVertexDataInitValues; ///< owned initial value of each, or null
    BkArray<std::string> mVertexDataNames;         ///< name of each
    BkArray<size_t> mCellDataStrides;              ///< the same for cell data arrays
    BkArray<unsigned char*> mCellDataInitValues;
    BkArray<std::string> mCellDataNames;
};

} // namespace Bk

BK_API_END

#endif
