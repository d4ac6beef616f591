#ifndef QOC_FUNCTION_MINIMIZATION_H
#define QOC_FUNCTION_MINIMIZATION_H

/// An n-dimensional minimiser: Polak-Ribiere conjugate gradients whose line minimisations
/// bracket a minimum by golden-ratio expansion with parabolic extrapolation and refine it
/// with Brent's method using derivatives. Header-only and allocation-free: every vector has
/// the fixed dimension N and lives on the stack. F is called as f(const double* x) and
/// returns the value; G is called as grad(double* g, const double* x).

#include <cmath>

namespace FunctionMinimization {

constexpr int ITMAX = 100;
constexpr double EPS = 1e-10;
constexpr double GOLD = 1.618033988749895;
constexpr double GLIMIT = 100.0;
constexpr double TINY = 1e-20;
constexpr double ZEPS = 1e-10;

/// The objective restricted to the line m_pcom + x * m_xicom.
template <int N, class F, class G> class FunctionMinimizationHelper {
public:
    FunctionMinimizationHelper(F f, G grad) : m_nrFunc(f), m_nrdFunc(grad)
    {
        for (int j = 0; j < N; ++j)
            m_xicom[j] = m_pcom[j] = m_temp[j] = m_temp2[j] = 0.0;
    }
    double f1d(double x)
    {
        for (int j = 0; j < N; ++j)
            m_temp[j] = m_pcom[j] + x * m_xicom[j];
        return m_nrFunc(m_temp);
    }
    double df1d(double x)
    {
        for (int j = 0; j < N; ++j)
            m_temp[j] = m_pcom[j] + x * m_xicom[j];
        m_nrdFunc(m_temp2, m_temp);
        double df = 0.0;
        for (int j = 0; j < N; ++j)
            df += m_temp2[j] * m_xicom[j];
        return df;
    }

    double m_xicom[N];
    double m_pcom[N];
    double m_temp[N];
    double m_temp2[N];
    F m_nrFunc;
    G m_nrdFunc;
};

inline double _withSign(double a, double b) { return b >= 0.0 ? fabs(a) : -fabs(a); }

/// Brackets a minimum of the line function starting from (a, b); on return a, b, c hold the
/// bracket with f(b) below f(a) and f(c). The loop stops when f(b) ≤ f(c); a NaN value also
/// ends it (the comparison fails).
template <class H> void _mnbrak(H& h, double& a, double& b, double& c, double& fa, double& fb, double& fc)
{
    fa = h.f1d(a);
    fb = h.f1d(b);
    if (fb > fa) {
        double t = a;
        a = b;
        b = t;
        t = fa;
        fa = fb;
        fb = t;
    }
    c = b + GOLD * (b - a);
    fc = h.f1d(c);
    // Each pass moves the bracket outward by at least a golden step; the expansion is bounded
    // in practice by the objective's growth, and a cap keeps a pathological objective (one
    // decreasing without bound) from looping forever.
    for (int guard = 0; fb > fc && guard < 10 * ITMAX; ++guard) {
        const double r = (b - a) * (fb - fc);
        const double q = (b - c) * (fb - fa);
        const double qr = q - r;
        const double m = _withSign(fabs(qr) > TINY ? fabs(qr) : TINY, qr);
        double u = b - ((b - c) * q - (b - a) * r) / (2.0 * m);
        const double ulim = b + GLIMIT * (c - b);
        double fu;
        if ((b - u) * (u - c) > 0.0) {
            fu = h.f1d(u);
            if (fu < fc) {
                a = b;
                b = u;
                fa = fb;
                fb = fu;
                return;
            }
            if (fu > fb) {
                c = u;
                fc = fu;
                return;
            }
            u = c + GOLD * (c - b);
            fu = h.f1d(u);
        } else if ((c - u) * (u - ulim) > 0.0) {
            fu = h.f1d(u);
            if (fu < fc) {
                b = c;
                c = u;
                u = c + GOLD * (c - b);
                fb = fc;
                fc = fu;
                fu = h.f1d(u);
            }
        } else if ((u - ulim) * (ulim - c) >= 0.0) {
            u = ulim;
            fu = h.f1d(u);
        } else {
            u = c + GOLD * (c - b);
            fu = h.f1d(u);
        }
        a = b;
        b = c;
        c = u;
        fa = fb;
        fb = fc;
        fc = fu;
    }
}

/// Brent's minimisation with derivatives over the bracket (ax, bx, cx); xmin receives the
/// abscissa, the return value the function value there.
template <class H> double _dbrent(H& h, double ax, double bx, double cx, double tol, double& xmin)
{
    double a = ax < cx ? ax : cx;
    double b = ax > cx ? ax : cx;
    double x = bx, w = bx, v = bx;
    double fx = h.f1d(x);
    double fw = fx, fv = fx;
    double dx = h.df1d(x);
    double dw = dx, dv = dx;
    double d = 0.0, e = 0.0;
    for (int iter = 0; iter < ITMAX; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tol * (fabs(x) + ZEPS);
        const double tol2 = 2.0 * tol1;
        if (fabs(x - xm) <= tol2 - 0.5 * (b - a))
            break;
        bool bisect = true;
        if (fabs(e) > tol1) {
            double d1 = 2.0 * (b - a);
            double d2 = d1;
            if (dw != dx)
                d1 = (w - x) * dx / (dx - dw);
            if (dv != dx)
                d2 = (v - x) * dx / (dx - dv);
            const double u1 = x + d1;
            const double u2 = x + d2;
            const bool ok1 = (a - u1) * (u1 - b) > 0.0 && dx * d1 < 0.0;
            const bool ok2 = (a - u2) * (u2 - b) > 0.0 && dx * d2 < 0.0;
            const double olde = e;
            e = d;
            if (ok1 || ok2) {
                if (ok1 && ok2)
                    d = fabs(d1) < fabs(d2) ? d1 : d2;
                else
                    d = ok1 ? d1 : d2;
                if (fabs(d) <= fabs(0.5 * olde)) {
                    const double u = x + d;
                    if (u - a < tol2 || b - u < tol2)
                        d = _withSign(tol1, xm - x);
                    bisect = false;
                }
            }
        }
        if (bisect) {
            e = dx > 0.0 ? a - x : b - x;
            d = 0.5 * e;
        }
        double u, fu;
        if (fabs(d) >= tol1) {
            u = x + d;
            fu = h.f1d(u);
        } else {
            u = x + _withSign(tol1, d);
            fu = h.f1d(u);
            if (fu > fx)
                break;
        }
        const double du = h.df1d(u);
        if (fu < fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            fv = fw;
            dv = dw;
            w = x;
            fw = fx;
            dw = dx;
            x = u;
            fx = fu;
            dx = du;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu < fw || w == x) {
                v = w;
                fv = fw;
                dv = dw;
                w = u;
                fw = fu;
                dw = du;
            } else if (fu < fv || v == x || v == w) {
                v = u;
                fv = fu;
                dv = du;
            }
        }
    }
    xmin = x;
    return fx;
}

/// Minimises along xi from p; p moves to the line minimum, whose value is returned.
template <int N, class F, class G>
double _lineFnMinNd(double* p, const double* xi, double tol, F, G, FunctionMinimizationHelper<N, F, G>& h)
{
    for (int j = 0; j < N; ++j) {
        h.m_pcom[j] = p[j];
        h.m_xicom[j] = xi[j];
    }
    double a = 0.0, b = 1.0, c, fa, fb, fc;
    _mnbrak(h, a, b, c, fa, fb, fc);
    double xmin = 0.0;
    const double fret = _dbrent(h, a, b, c, tol, xmin);
    for (int j = 0; j < N; ++j)
        p[j] += xmin * xi[j];
    return fret;
}

/// Minimises f from p (overwritten with the result); tol is the line-search tolerance, fTol
/// the relative tolerance on the function value. Returns the final function value. The loop
/// runs at most ITMAX iterations and keeps the last point when they run out.
template <int N, class F, class G> double fnMinNd(double* p, double tol, double fTol, F f, G grad)
{
    FunctionMinimizationHelper<N, F, G> h(f, grad);
    double g[N], hv[N], xi[N];
    double fp = f(p);
    grad(xi, p);
    for (int j = 0; j < N; ++j) {
        xi[j] = -xi[j];
        g[j] = hv[j] = xi[j];
    }
    double fret = fp;
    for (int its = 0; its < ITMAX; ++its) {
        fret = _lineFnMinNd<N, F, G>(p, xi, tol, f, grad, h);
        if (2.0 * fabs(fret - fp) <= fTol * (fabs(fret) + fabs(fp) + EPS))
            break;
        double gg = 0.0;
        for (int j = 0; j < N; ++j)
            gg += g[j] * g[j];
        if (gg == 0.0)
            break;
        fp = f(p);
        grad(xi, p);
        double dgg = 0.0;
        for (int j = 0; j < N; ++j)
            dgg += (xi[j] + g[j]) * xi[j];
        const double gam = dgg / gg;
        for (int j = 0; j < N; ++j) {
            g[j] = -xi[j];
            xi[j] = hv[j] = g[j] + gam * hv[j];
        }
    }
    return fret;
}

} // namespace FunctionMinimization

#endif
