// MassPropSample.cs: the newest area of a running host, through P/Invoke. The host is
// found by the title of its main window, the kit's sample host's by default, or by the
// handle massprop-query --list prints:
//   MassPropSample      MassPropSample Drawing1      MassPropSample 0x001C002C
using System;
using System.Globalization;
using System.IO;
using System.Runtime.InteropServices;

static class MassProp
{
    // The kit's bin\ folder, which holds massprop.dll and massprop64.dll.
    const string KitBin = @"C:\massprop\bin";

    [DllImport("kernel32", CharSet = CharSet.Unicode, SetLastError = true)]
    static extern IntPtr LoadLibraryW(string path);

    [DllImport("massprop.dll", EntryPoint = "GetMassProp", ExactSpelling = true,
               CallingConvention = CallingConvention.StdCall)]
    static extern double GetMassProp32(IntPtr hwndParent, uint kind);

    [DllImport("massprop64.dll", EntryPoint = "GetMassProp", ExactSpelling = true)]
    static extern double GetMassProp64(IntPtr hwndParent, uint kind);

    // The DLL of the process's bitness, loaded by its full path before the first call:
    // DllImport's bare name then finds the loaded one, and the other, never called, is
    // never loaded.
    static MassProp()
    {
        string dll = Path.Combine(KitBin,
            Environment.Is64BitProcess ? "massprop64.dll" : "massprop.dll");
        if (LoadLibraryW(dll) == IntPtr.Zero)
            throw new DllNotFoundException(dll + ": error " + Marshal.GetLastWin32Error());
    }

    public static double GetMassProp(IntPtr hwndParent, uint kind) =>
        Environment.Is64BitProcess ? GetMassProp64(hwndParent, kind)
                                   : GetMassProp32(hwndParent, kind);
}

static class Program
{
    [DllImport("user32", CharSet = CharSet.Unicode)]
    static extern IntPtr FindWindowW(string lpClassName, string lpWindowName);

    static int Main(string[] args)
    {
        string arg = args.Length > 0 ? args[0] : "MassProp Sample Host";
        IntPtr hwndHost = arg.StartsWith("0x", StringComparison.OrdinalIgnoreCase)
            ? new IntPtr(Convert.ToInt64(arg, 16))
            : FindWindowW(null, arg);
        if (hwndHost == IntPtr.Zero)
        {
            Console.Error.WriteLine("no window \"" + arg + "\"");
            return 1;
        }
        double area = MassProp.GetMassProp(hwndHost, 1);
        // "R": every digit the double needs; the invariant culture: "." as the point.
        Console.WriteLine("area " + area.ToString("R", CultureInfo.InvariantCulture));
        return 0;
    }
}
