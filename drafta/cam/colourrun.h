// The colour machining run: every method of every colour of the document's colour presets
// (CColorsAndParams) applied to the objects of that colour, either on the selection or, when
// nothing is selected and the user agrees, on every layer.
//
// For each (colour, method) pair the objects of the colour go into one temporary geometry file
// and the CAM plug-in computes the method's toolpath from it. In machining mode every produced
// toolpath file goes, with its name and tool, to the machining framework in one job, and the files
// are deleted afterwards; the drawing does not change (but for a layer's toolpath container that
// may be created). In CAM-module mode the toolpaths are stored in the document instead: the
// layer's toolpath container receives a new container "Color Toolpaths" holding one container per
// colour, which replaces the previous one; the whole run is one undo step.
#pragma once

class CDraftaDoc;
class CToolPathCtn;
class CCalque;

// The entry of the colour machining window's two send buttons (camModule false: machining).
void RunColorMachining(bool camModule);
// The two routes, on the active document.
void RunColorMachiningOnSelection(bool camModule);
void RunColorMachiningOnLayers(bool camModule);

// The toolpath container of the layer (the group named after the layer, preferably a child of the
// toolpath root), made as its own undo step ": Add a layer" when absent; null when the document
// has no toolpath root.
CToolPathCtn* EnsureLayerToolPathContainer(CDraftaDoc& doc, CCalque* layer);
