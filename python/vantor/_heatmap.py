"""Pictures of a reachability map: a grid shows one panel per height (its last axis), scattered
points show from above; colour is the fraction of orientations reached."""
import base64
import html
import io
from pathlib import Path


def _figure(reach):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    score, pts = reach.score, reach.points
    if score.ndim == 3:
        layers = score.shape[2]
        cols = min(layers, 5)
        rows = (layers + cols - 1) // cols
        fig, axes = plt.subplots(rows, cols, figsize=(3 * cols, 3 * rows + 0.6), squeeze=False)
        x, y = pts[:, 0, 0, 0], pts[0, :, 0, 1]
        extent = [x[0], x[-1], y[0], y[-1]]
        for k, ax in enumerate(axes.flat):
            if k >= layers:
                ax.axis("off")
                continue
            image = ax.imshow(score[:, :, k].T, origin="lower", extent=extent, vmin=0, vmax=1, cmap="viridis",
                              aspect="equal", interpolation="nearest")
            ax.set_title(f"z = {pts[0, 0, k, 2]:.3f} m", fontsize=9)
            ax.tick_params(labelsize=7)
    else:
        flat, s = pts.reshape(-1, 3), score.reshape(-1)
        fig, ax = plt.subplots(figsize=(6, 5.4))
        image = ax.scatter(flat[:, 0], flat[:, 1], c=s, vmin=0, vmax=1, cmap="viridis", s=12)
        ax.set_aspect("equal")
        ax.set_xlabel("x (m)")
        ax.set_ylabel("y (m)")
    m = len(reach.rotations)
    fig.suptitle(f"{reach.robot}: {int(reach.reachable.sum())} of {score.size} points reached "
                 + (f"in all {m} orientations" if m > 1 else "in the orientation asked"))
    fig.colorbar(image, ax=fig.axes, shrink=0.8, label="orientations reached")
    return fig, plt


def png_bytes(reach):
    fig, plt = _figure(reach)
    out = io.BytesIO()
    fig.savefig(out, format="png", dpi=100)
    plt.close(fig)
    return out.getvalue()


def write_heatmap(reach, path):
    path = Path(path)
    png = png_bytes(reach)
    if path.suffix.lower() in (".html", ".htm"):
        s = reach.summary()
        title = html.escape(f"Reachability of {s['robot']}")
        page = (f"<!doctype html><html><head><meta charset='utf-8'><title>{title}</title></head><body>"
                f"<h1>{title}</h1><p>{s['reachable']} of {s['points']} points reached in all {s['orientations']} "
                f"orientations; {s['reached_somehow']} in at least one.</p>"
                f"<img alt='reachability map' src='data:image/png;base64,{base64.b64encode(png).decode()}'>"
                "</body></html>\n")
        path.write_text(page, encoding="utf-8")
    else:
        path.write_bytes(png)
    return path
