// MassPropSample.cs: the newest area of a running host, through P/Invoke. The host is
// found as massprop-query --list finds it, a top-level window with a "Command" bar among
// its children: with no argument the first one, with a text the first whose title
// contains it, with a handle as --list prints it that window:
//   MassPropSample      MassPropSample Drawing1      MassPropSample 0x001C002C
using System;
using System.ComponentModel;
using System.Globalization;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;

static class MassProp
{
    // The kit's bin\ folder, which holds massprop.dll and massprop64.dll.
    const string KitBin = @"C:\massprop\bin";

    [DllImport("kernel32", CharSet = CharSet.Unicode, SetLastError = true)]
    static extern IntPtr LoadLibraryW(string path);

    // SetLastError: the marshaller keeps the thread's last error that the call leaves,
    // for Marshal.GetLastWin32Error().
    [DllImport("massprop.dll", EntryPoint = "GetMassProp", ExactSpelling = true,
               CallingConvention = CallingConvention.StdCall, SetLastError = true)]
    static extern double GetMassProp32(IntPtr hwndParent, uint kind);

    [DllImport("massprop64.dll", EntryPoint = "GetMassProp", ExactSpelling = true,
               SetLastError = true)]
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

    // The answer, and in lastError the code the call left: 0 for a real value, another
    // for a 0.0 that is no answer.
    public static double GetMassProp(IntPtr hwndParent, uint kind, out int lastError)
    {
        double answer = Environment.Is64BitProcess ? GetMassProp64(hwndParent, kind)
                                                   : GetMassProp32(hwndParent, kind);
        lastError = Marshal.GetLastWin32Error();
        return answer;
    }
}

static class Program
{
    delegate bool EnumWindowsProc(IntPtr hwnd, IntPtr lParam);

    [DllImport("user32")]
    static extern bool EnumWindows(EnumWindowsProc callback, IntPtr lParam);

    [DllImport("user32", CharSet = CharSet.Unicode)]
    static extern IntPtr FindWindowExW(IntPtr parent, IntPtr after, string className,
                                       string title);

    [DllImport("user32")]
    static extern IntPtr GetWindow(IntPtr hwnd, uint command);

    [DllImport("user32", CharSet = CharSet.Unicode)]
    static extern int GetWindowTextW(IntPtr hwnd, StringBuilder text, int size);

    const uint GW_OWNER = 4;

    // The first host whose title contains text ("" for any), or IntPtr.Zero. EnumWindows
    // takes the windows as they are when it starts; a floating bar's window takes its
    // owner's title, the host's main window's.
    static IntPtr FindHost(string text)
    {
        IntPtr found = IntPtr.Zero;
        EnumWindows((hwnd, lParam) =>
        {
            if (FindWindowExW(hwnd, IntPtr.Zero, "AfxControlBar42", "Command") == IntPtr.Zero)
                return true;
            IntPtr owner = GetWindow(hwnd, GW_OWNER);
            var title = new StringBuilder(512);
            GetWindowTextW(owner != IntPtr.Zero ? owner : hwnd, title, title.Capacity);
            if (!title.ToString().Contains(text)) return true;
            found = hwnd;
            return false;
        }, IntPtr.Zero);
        return found;
    }

    static int Main(string[] args)
    {
        string arg = args.Length > 0 ? args[0] : "";
        IntPtr hwndHost = arg.StartsWith("0x", StringComparison.OrdinalIgnoreCase)
            ? new IntPtr(Convert.ToInt64(arg, 16))
            : FindHost(arg);
        if (hwndHost == IntPtr.Zero)
        {
            Console.Error.WriteLine("no window \"" + arg + "\" with a \"Command\" bar");
            return 1;
        }
        int lastError;
        double area = MassProp.GetMassProp(hwndHost, 1, out lastError);
        // "R": every digit the double needs; the invariant culture: "." as the point.
        string line = "area " + area.ToString("R", CultureInfo.InvariantCulture);
        // Win32Exception's Message: the system's text for the code.
        if (lastError != 0)
            line += " (error " + lastError + ": " + new Win32Exception(lastError).Message + ")";
        Console.WriteLine(line);
        return 0;
    }
}
