// With an image scale from the host (image pixels per em), images whose size
// is known are sized in em, so they grow and shrink with the reading text
// size. Without one they keep their pixel size, never wider than the column.

export function sizeImages(root, unitsPerEm) {
  if (!unitsPerEm) return;
  for (const img of root.querySelectorAll('img[width][height]')) {
    const width = Number(img.getAttribute('width'));
    const height = Number(img.getAttribute('height'));
    if (!(width > 0 && height > 0)) continue;
    img.style.width = `${+(width / unitsPerEm).toFixed(4)}em`;
    img.style.aspectRatio = `${width} / ${height}`;
    img.style.height = 'auto';
  }
}
